#pragma once

#include "ScreenFit.h"

#include <QRect>

class QSize;
class QWidget;

namespace Platform {

// Windows are designed for a screen of 800 x 600 pixels.
constexpr int DesignScreenWidth = 800;
constexpr int DesignScreenHeight = 600;

// The area a window may use: the available geometry (without task bars and
// docks) of the screen the window is on, the primary screen for none; or
// the area a test set.
QRect availableScreenArea(const QWidget* window = nullptr);
// Tests: lay windows out as on a screen whose available area is this size,
// at 0,0; an empty size goes back to the real screens.
void setScreenSizeForTesting(const QSize& size);
// Tests: a 4:3 screen this wide (800 stands for 800 x 600); 0 goes back to
// the real screens.
void setScreenWidthForTesting(int width);

// number * numerator / denominator, rounded to the nearest integer (halves
// away from zero), computed in 64 bits.
int mulDiv(int number, int numerator, int denominator);

// Scales the window by numerator / denominator: the window's size (unless
// it is maximised or full screen) and font, and the position, size and font
// of every control in it (nested controls too; separate windows such as
// dialogs owned by it are left alone).
// Position and size follow the edges: left' = mulDiv(left), width' =
// mulDiv(left + width) - left'.
void scaleBy(QWidget* window, int numerator, int denominator);

// Scales a window designed for a screen 800 pixels wide and designHeight
// high by the smaller of the width and height factors of the available area
// of its screen (ScreenFit::factorFor), so that it fits screens of any
// shape. Returns the factor; isOne() when nothing changed.
ScreenFit::Factor scaleToScreen(QWidget* window, int designHeight = DesignScreenHeight);

// The height a title bar takes from a maximised window: a design that must
// fit under it adds this to its own height.
int titleBarHeight(const QWidget* window);

// Keeps a design of designWidth (as scaled) in the middle of a window that
// is wider, as a maximised window on a wide screen is: the window's direct
// controls move by the change. offset: how far they were moved already.
void keepDesignCentred(QWidget* window, int designWidth, int* offset);

} // namespace Platform
