#pragma once

class QAbstractButton;
class QLabel;
class QWidget;

// How a small dialog shows which control has the focus, in one place.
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

} // namespace Platform
