#pragma once

#include <QSize>
#include <QString>

class QDialog;
class QWidget;

namespace Platform {

// Gives a dialog the frame of a fixed-size design window: its caption, a
// dialog border without resizing, the window's bold font (in pixels) and
// its client size.
void setFixedDialogFrame(QDialog& dialog, const QString& caption, int width, int height,
                         int fontPixels = 16);

// The frame of every dialog and modal window: a title and, unless
// closeButton is false, a close button; never minimise or maximise, since a
// minimised modal window hides the whole program. Call before showing.
void setDialogFrameFlags(QWidget& window, bool closeButton = true);

// Moves the window so that its frame is centred on the available area of
// its screen.
void centreOnScreen(QWidget* window);

// Gives a resizable window its preferred size, or less on a screen too
// small for it, and centres it.
void fitToScreen(QWidget* window, const QSize& preferred);

} // namespace Platform
