#pragma once

#include <QString>

class QDialog;

namespace Platform {

// Gives a dialog the frame of a fixed-size design window: its caption, a
// dialog border without resizing, the window's bold font (in pixels) and
// its client size.
void setFixedDialogFrame(QDialog& dialog, const QString& caption, int width, int height,
                         int fontPixels = 16);

} // namespace Platform
