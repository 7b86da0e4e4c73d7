/*
 * Maps stored or shown parameter values to an option box's on state and back, and gives each value
 * row a range that excludes the value meaning off. wholeByte reduces a value to its low byte after
 * flooring. speedOn is shared by over-rev and cut-off. The level and kick-down rules follow the
 * sensor's mirrored or falling direction taken from the store.
 */
#include "EditorOptions.h"

#include "ConfCar.h"

#include <cmath>

namespace EditorOptions {

namespace {

int wholeByte(double value)
{
    // Floors, then keeps 8 bits: 255.7 gives 255, 256 gives 0, -1 gives 255.
    return int(std::floor(value)) & 0xFF;
}

} // namespace

double signedShown(double stored)
{
    if (stored < 128)
        return stored;
    // Example: 133 truncates to 133, and 133 & 0x7F = 5, giving -5. 128 gives -0.
    return -double(int(std::trunc(stored)) & 0x7F);
}

double signedStored(double shown)
{
    if (shown >= 0)
        return shown;
    // Example: -5.7 truncates to 5, and 5 | 0x80 gives 133.
    return double(int(std::trunc(std::fabs(shown))) | 0x80);
}

namespace {

// An engine speed option is on for a speed from 1 rpm to its last, so a
// stored 0 never shows a ticked box over a row that cannot hold 0.
bool speedOn(double speed, double lastOn)
{
    const double whole = std::floor(speed);
    // Example: 0.5 floors to 0, so it is off. For cut-off, 7000.9 floors to 7000 and is on, while
    // 7001 is off.
    return whole >= 1 && whole <= lastOn;
}

} // namespace

bool overRevOn(double threshold)
{
    return speedOn(threshold, OverRevMaximum);
}

double overRevValue(bool ticked)
{
    return ticked ? OverRevTicked : OverRevOff;
}

bool lowLevelOn(double shownLevel, bool mirrored)
{
    return std::floor(shownLevel) != (mirrored ? 255 : 0);
}

double lowLevelValue(bool ticked, bool mirrored)
{
    // 243 is 255 - 12, the mirrored counterpart of 12.
    if (ticked)
        return mirrored ? 243 : 12;
    return mirrored ? 255 : 0;
}

Range lowLevelRange(bool mirrored)
{
    // Each range leaves out its off value, 255 or 0.
    return mirrored ? Range{0, 254} : Range{1, 255};
}

Range lowLevelRange(const ConfCar& store)
{
    return lowLevelRange(store.LevelInverted());
}

bool kickDownOn(int storedRaw)
{
    return storedRaw != KickDownOffRaw;
}

double kickDownTps(bool ticked, bool falling)
{
    // Ticking writes 1 V or 4 V, inside kickDownRange. Clearing writes 0 V or 5 V, its excluded
    // end.
    if (ticked)
        return falling ? 1 : 4;
    return falling ? 0 : 5;
}

Range kickDownRange(bool falling)
{
    return falling ? Range{0.1, 5} : Range{0, 4.9};
}

Range kickDownRange(const ConfCar& store)
{
    return kickDownRange(store.TpsInverted());
}

bool cutOffOn(double speed)
{
    return speedOn(speed, CutOffLastOn);
}

double cutOffTickedSpeed(double storedSpeed)
{
    // Example: stored 2500 gives 2500. Stored 0 or 8000 gives 1700.
    return cutOffOn(storedSpeed) ? std::floor(storedSpeed) : CutOffTicked;
}

bool idlePositionOn(double stored)
{
    // Taken as a signed byte: only the stored 127 itself is off.
    return int(static_cast<signed char>(wholeByte(stored))) != IdlePositionOff;
}

double idlePositionValue(bool ticked, double tickedPosition)
{
    // A negative ticked position is stored in sign-and-magnitude form: -5 gives 133.
    return ticked ? signedStored(tickedPosition) : IdlePositionOff;
}

bool limitedOpeningOn(double stored)
{
    // Matches limitedOpeningRange: 0 to 254 is on, and any value whose low byte is 255 is off.
    return wholeByte(stored) != LimitedOpeningOff;
}

Range limitedOpeningRange()
{
    return {0, 254};
}

bool openLoopOn(double stored)
{
    return wholeByte(stored) != 0;
}

double openLoopValue(bool ticked)
{
    return ticked ? OpenLoopTicked : 0;
}

Range openLoopRange()
{
    return {1, 255};
}

bool fullPowerOn(double stored)
{
    // Floored, so 0.9 counts as on.
    return std::floor(stored) == 0;
}

double fullPowerValue(bool ticked)
{
    return ticked ? 0 : 4;
}

bool flagOn(double stored)
{
    return stored != 0;
}

double flagValue(bool ticked)
{
    return ticked ? 1 : 0;
}

double fixedIdleTps(bool ticked, double shown)
{
    // Example: ticking over 0 gives 0.1, ticking over 2.3 keeps 2.3, clearing over 0 keeps 0.
    return ticked && shown < FixedIdleTpsMinimum ? FixedIdleTpsMinimum : shown;
}

int levelSensorEntry(const ConfCar& store)
{
    constexpr int NonStandard = 2;
    constexpr int Reserve = 3;
    constexpr int Optical = 4;
    constexpr int ReserveType = 6;
    const int type = int(std::floor(store.ShownValue(ParameterId::LevelSensorType)));
    // Types 0 and 1 are their own entries, and 6 is reserve. Every other type, negatives included,
    // maps to optical when that sensor is active, else to non-standard.
    if (type == 0 || type == 1)
        return type;
    if (type == ReserveType)
        return Reserve;
    return store.OpticalSensorActive() ? Optical : NonStandard;
}

} // namespace EditorOptions
