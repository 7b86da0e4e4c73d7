#pragma once

class QWidget;

namespace Platform {

// Windows are designed for a screen 800 pixels wide.
constexpr int DesignScreenWidth = 800;
constexpr int DesignScreenHeight = 600;

// Width of the screen in pixels (the primary screen), or the width a test set.
int screenWidth();
// Tests: pretend the screen is this wide; 0 goes back to the real screen.
void setScreenWidthForTesting(int width);

// number * numerator / denominator, rounded to the nearest integer (halves
// away from zero), computed in 64 bits.
int mulDiv(int number, int numerator, int denominator);

// Scales the window by numerator / denominator: the window's size and font,
// and the position, size and font of every control in it (nested controls
// too; separate windows such as dialogs owned by it are left alone).
// Position and size follow the edges: left' = mulDiv(left), width' =
// mulDiv(left + width) - left'.
void scaleBy(QWidget* window, int numerator, int denominator);

// scaleBy(screenWidth(), 800) when the screen is not 800 pixels wide;
// returns whether it scaled.
bool scaleToScreenWidth(QWidget* window);

// Scales a window designed for 800 x 600 by the smaller of the width and
// height factors of the available screen area, so that it fits a wide
// screen too; a test's screen width stands for a 4:3 screen. Returns
// whether it scaled.
bool scaleToScreen(QWidget* window);

} // namespace Platform
