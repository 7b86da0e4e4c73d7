/*
 * Pure conversions from raw readings to what the live view shows: engine speed from a period,
 * counts into hundredths of a volt, the lambda range and bar cell, the idle TPS as shown, and the
 * actuator band's steps and pixel geometry. Nothing keeps state; callers pass in lengths and
 * positions.
 */
#include "LiveDecoding.h"

#include <algorithm>
#include <cmath>

namespace LiveDecoding {

int speedFromPeriod(int period)
{
    // Both 0 and 255 give speed 0, which also keeps the division below away from zero.
    if (period == 0 || period == 255)
        return 0;
    // Rounds down to a hundred: period 7 gives 120000 / 7 = 17142, then 171, then 17100.
    return 120000 / period / 100 * 100;
}

int hundredthsOfVolt(int count)
{
    // Count 0 gives floor(0.98) = 0 and count 255 gives floor(500.98) = 500, so the full scale is
    // 5.00 V.
    return int(std::floor((count + 0.5) * 500.0 / 255.0));
}

int voltsToHundredths(double volts)
{
    // The small epsilon stops a value like 0.29 V, stored just under 0.29, from flooring to 28.
    return int(std::floor(volts * 100.0 + 1e-6));
}

LambdaRange lambdaRange(int probeType, double offsetVolts)
{
    switch (probeType) {
    case 0:
        return {0, 100};
    case 1:
    case 2:
        return {0, 500};
    case 3:
    case 4:
        // These probe types run reversed, so the step in lambdaCellIndex turns negative.
        return {500, 0};
    case 5: {
        const int low = voltsToHundredths(offsetVolts);
        return {low, low + 80};
    }
    default:
        return {0, 100};
    }
}

int lambdaCellIndex(int lambda, const LambdaRange& range)
{
    // With range {0, 500} the step is 50 and lambda 260 falls in cell 5; with {500, 0} the step is
    // -50 and the same reading gives 9 - 5 = 4. A reading below a rising range stays in cell 0.
    const int step = (range.high - range.low) / 10;
    int index = 0;
    if (step < 0)
        index = 9 - lambda / -step;
    else if (step > 0 && lambda >= range.low)
        index = (lambda - range.low) / step;
    return std::clamp(index, 0, 9);
}

int shownIdleTps(int reading, int hysteresis, bool fixedIdle, bool tpsInverted)
{
    int value = reading;
    // The hysteresis is added only when the sum stays below full scale.
    if (fixedIdle && value + hysteresis < FullScaleHundredths)
        value += hysteresis;
    if (tpsInverted)
        value = FullScaleHundredths - value;
    return value;
}

BandSteps clippedBand(int up, int down, int defaultPosition, int upperLimit, int lowerLimit)
{
    BandSteps band{up, down};
    // Example: default 200, up 80, upper limit 255 gives 255 - 200 = 55 steps up.
    if (defaultPosition + up > upperLimit)
        band.up = upperLimit - defaultPosition;
    if (defaultPosition - down < lowerLimit)
        band.down = (defaultPosition - lowerLimit) & 0xFF;
    return band;
}

BandSteps offIdleBand(int tpsZone, int justOffIdleSteps, int offIdleUp, int offIdleDown,
                      int defaultPosition, int upperLimit, int lowerLimit)
{
    // In TPS zone 1 the just-off-idle count replaces offIdleUp when it is the smaller one.
    const int up = (tpsZone == 1 && justOffIdleSteps < offIdleUp) ? justOffIdleSteps : offIdleUp;
    return clippedBand(up, offIdleDown, defaultPosition, upperLimit, lowerLimit);
}

BandGeometry bandGeometry(const BandSteps& band, int usableLength, int middle)
{
    BandGeometry geometry;
    // Example: usable length 255, up 20, down 10, middle 100 gives height 30 and top 80.
    geometry.height = int(std::floor(double(usableLength) * (band.up + band.down) / 255.0));
    geometry.top = int(std::floor(middle - band.up * double(usableLength) / 255.0));
    return geometry;
}

int defaultMarkerTop(int defaultPosition, int usableLength, int firstPosition)
{
    // Position 255 lands at firstPosition and position 0 a whole usable length below it.
    return int(std::floor((1.0 - defaultPosition / 255.0) * usableLength + firstPosition));
}

} // namespace LiveDecoding
