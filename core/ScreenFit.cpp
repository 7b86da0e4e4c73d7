/*
 * Picks the side that limits a fit and keeps the factor as an integer pair.
 */
#include "ScreenFit.h"

namespace ScreenFit {

Factor factorFor(int availableWidth, int availableHeight, int designWidth, int designHeight)
{
    if (availableWidth <= 0 || availableHeight <= 0 || designWidth <= 0 || designHeight <= 0)
        return {};
    // availableWidth / designWidth <= availableHeight / designHeight, without division.
    const bool widthDecides = static_cast<long long>(availableWidth) * designHeight <=
                              static_cast<long long>(availableHeight) * designWidth;
    if (widthDecides)
        return {availableWidth, designWidth};
    return {availableHeight, designHeight};
}

} // namespace ScreenFit
