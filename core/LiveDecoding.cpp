/*
 * Turns the raw bytes of the ECU's fast and slow live blocks into display values, and works out
 * the lambda bar's lit cell and the actuator bands' pixel places. Byte offsets and bit masks sit
 * in file-local enums and constants. The functions keep no state; the slow block also needs the
 * idle TPS correction, which the caller reads from the store.
 */
#include "LiveDecoding.h"

#include "ConfCar.h"
#include "Temperature.h"

#include <algorithm>
#include <cmath>

namespace LiveDecoding {

namespace {

// Where the values sit in the fast block.
enum : int
{
    ByteRpmPeriod = 0,
    ByteLambda,
    ByteTps,
    ByteZone,
    ByteStatus,
    BytePosition
};
// Where the values sit in the slow block.
enum : int
{
    ByteTemperature = 0,
    ByteGasLevel,
    ByteFuel,
    ByteIdleTps,
    ByteDefault
};

constexpr int ZoneMask = 0x03;
constexpr int LambdaStateShift = 4;
constexpr int LambdaStateMask = 0x03;
constexpr int StatusUpperLimit = 0x80;
constexpr int StatusLowerLimit = 0x40;
constexpr int StatusCutoff = 0x04;
constexpr int FuelGas = 0x08;
constexpr int FuelBandsValid = 0x01;

// A count of 0 means no sensor; the conversion itself marks an open one.
void decodeTemperature(int count, SlowValues* values)
{
    if (count == 0)
        return;
    const double degrees = CountToDegrees(count);
    if (degrees == TemperatureNotAvailable)
        return;
    values->temperature = int(degrees);
    values->temperatureAvailable = true;
}

} // namespace

int speedFromPeriod(int period)
{
    if (period == 0 || period == 255)
        return 0;
    // Integer division truncates twice, so the result drops to a multiple of 100. Period 7 gives
    // 120000/7 = 17142, then 171, then 17100.
    return 120000 / period / 100 * 100;
}

int hundredthsOfVolt(int count)
{
    // Takes the middle of the count's step and floors it. Count 0 gives 0, 128 gives 251 and 255
    // gives 500 (from 500.98).
    return int(std::floor((count + 0.5) * 500.0 / 255.0));
}

int voltsToHundredths(double volts)
{
    // 0.29 * 100 is 28.999999999999996; adding 1e-6 lifts it past 29 before the floor.
    return int(std::floor(volts * 100.0 + 1e-6));
}

FastValues decodeFastBlock(const unsigned char* block)
{
    FastValues values;
    values.rpm = speedFromPeriod(block[ByteRpmPeriod]);
    values.lambda = hundredthsOfVolt(block[ByteLambda]);
    values.tps = hundredthsOfVolt(block[ByteTps]);
    values.tpsZone = block[ByteZone] & ZoneMask;
    // The zone byte packs the TPS zone in bits 0-1 and the lambda state in bits 4-5, so 0x21 gives
    // zone 1 and state 2.
    values.lambdaState = (block[ByteZone] >> LambdaStateShift) & LambdaStateMask;
    values.atUpperLimit = (block[ByteStatus] & StatusUpperLimit) != 0;
    values.atLowerLimit = (block[ByteStatus] & StatusLowerLimit) != 0;
    values.cutoff = (block[ByteStatus] & StatusCutoff) != 0;
    values.actuatorPosition = block[BytePosition];
    return values;
}

IdleTpsCorrection idleTpsCorrection(ConfCar& store)
{
    IdleTpsCorrection correction;
    correction.hysteresis = voltsToHundredths(store.GetParameter(ParameterId::IdleHysteresis));
    correction.fixedIdle = store.GetParameter(ParameterId::FixedIdleTpsOption) != 0;
    correction.tpsInverted = store.TpsInverted();
    return correction;
}

int shownIdleTps(int reading, const IdleTpsCorrection& correction)
{
    int value = reading;
    // With reading 480 and hysteresis 30 the sum 510 is not below 500, so 480 stays; an inverted
    // sensor then shows 20.
    if (correction.fixedIdle && value + correction.hysteresis < FullScaleHundredths)
        value += correction.hysteresis;
    if (correction.tpsInverted)
        value = FullScaleHundredths - value;
    return value;
}

SlowValues decodeSlowBlock(const unsigned char* block, const IdleTpsCorrection& correction)
{
    SlowValues values;
    decodeTemperature(block[ByteTemperature], &values);
    values.gasLevel = block[ByteGasLevel];
    values.onGas = (block[ByteFuel] & FuelGas) != 0;
    values.bandsValid = (block[ByteFuel] & FuelBandsValid) != 0;
    values.idleTps = shownIdleTps(hundredthsOfVolt(block[ByteIdleTps]), correction);
    values.defaultPosition = block[ByteDefault];
    return values;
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
        // The high end is below the low end, so the bar runs the other way.
        return {500, 0};
    case 5: {
        const int low = voltsToHundredths(offsetVolts);
        // An offset of 0.8 V gives the range 80 to 160.
        return {low, low + 80};
    }
    default:
        return {0, 100};
    }
}

int lambdaCellIndex(int lambda, const LambdaRange& range)
{
    const int step = (range.high - range.low) / 10;
    int index = 0;
    // A falling range counts cells down from 9 by lambda alone: for {500, 0} the step is -50, and
    // lambda 120 gives 9 - 2 = 7. A rising range below its low end, or with a zero step, stays at
    // cell 0.
    if (step < 0)
        index = 9 - lambda / -step;
    else if (step > 0 && lambda >= range.low)
        index = (lambda - range.low) / step;
    return std::clamp(index, 0, 9);
}

BandSteps clippedBand(int up, int down, int defaultPosition, int upperLimit, int lowerLimit)
{
    BandSteps band{up, down};
    if (defaultPosition + up > upperLimit)
        band.up = upperLimit - defaultPosition;
    // With default 70 and lower limit 80 the difference -10 becomes 246.
    if (defaultPosition - down < lowerLimit)
        band.down = (defaultPosition - lowerLimit) & 0xFF;
    return band;
}

BandSteps offIdleBand(int tpsZone, int justOffIdleSteps, int offIdleUp, int offIdleDown,
                      int defaultPosition, int upperLimit, int lowerLimit)
{
    const int up = (tpsZone == 1 && justOffIdleSteps < offIdleUp) ? justOffIdleSteps : offIdleUp;
    return clippedBand(up, offIdleDown, defaultPosition, upperLimit, lowerLimit);
}

BandGeometry bandGeometry(const BandSteps& band, int usableLength, int middle)
{
    BandGeometry geometry;
    // Steps map onto the track with 255 steps to usableLength pixels; up 40 and down 20 on a
    // 255-pixel track give height 60 and top middle - 40.
    geometry.height = int(std::floor(double(usableLength) * (band.up + band.down) / 255.0));
    geometry.top = int(std::floor(middle - band.up * double(usableLength) / 255.0));
    return geometry;
}

int defaultMarkerTop(int defaultPosition, int usableLength, int firstPosition)
{
    // Position 255 puts the top at firstPosition, and position 0 puts it usableLength further
    // down.
    return int(std::floor((1.0 - defaultPosition / 255.0) * usableLength + firstPosition));
}

} // namespace LiveDecoding
