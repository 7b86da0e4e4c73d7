#pragma once

class QAbstractButton;
class QFocusEvent;
class QLabel;
class QLineEdit;
class QWidget;

// How a small dialog gives the focus and shows which control has it, in one
// place.
// The cue shows from the moment the window opens; losing the window's
// activation (a message box, another program) does not take it away, only
// moving to another of the dialog's controls does.
namespace Platform {

// While the button has the focus its font is larger by the given points,
// and bold when asked; it gets its own font back when the focus leaves.
void enlargeFontWhileFocused(QAbstractButton* button, int points, bool bold = false);

// While the control has the focus the label is drawn in the highlight text
// colour on the active caption colour; it takes its parent's font and
// colours back when the focus leaves.
void highlightLabelWhileFocused(QWidget* control, QLabel* label);

// The focus moves from one of the window's controls to another, as opposed
// to the window losing or regaining the activation (a message box, another
// program) or a popup or menu bar taking the focus for a while.
bool movesBetweenControls(const QFocusEvent* event);

// Puts the focus in the field with its whole text selected, to be typed over.
void focusSelected(QLineEdit* field);

} // namespace Platform
