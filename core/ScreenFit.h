#pragma once

// How much a window designed for a small screen grows (or shrinks) on the
// screen it is shown on.
namespace ScreenFit {

// numerator / denominator, kept as two integers so that positions and sizes
// scale with integer rounding.
struct Factor
{
    int numerator = 1;
    int denominator = 1;

    bool isOne() const { return numerator == denominator; }
    double value() const { return double(numerator) / denominator; }
};

// The factor that fits a design of designWidth x designHeight into an
// available area: the smaller of the width and the height ratios, so that
// the whole design stays on screens of any shape. Sizes that are not
// positive give 1.
Factor factorFor(int availableWidth, int availableHeight, int designWidth, int designHeight);

} // namespace ScreenFit
