#pragma once

// The rules of the configuration windows' option boxes: when a stored value
// means the option is on, what ticking or clearing it writes, and the range
// its own value row takes. A value row never accepts the value that switches
// its option off, so a ticked box always matches what the ECU does.
class ConfCar;

namespace EditorOptions {

struct Range
{
    double minimum;
    double maximum;
};

// Values kept in one byte as sign and magnitude (bit 7 = negative).
// 133 -> -5 (128 -> 0); other values pass unchanged.
double signedShown(double stored);
// -5 -> 133; values of 0 or more pass unchanged.
double signedStored(double shown);

// Over-rev return to petrol (id 62, an engine speed): on for any threshold
// its row can hold. A stored 0 (shown as 0 rpm) is off: no row takes it.
constexpr double OverRevMaximum = 8000;
constexpr double OverRevTicked = 6000;
constexpr double OverRevOff = 10000;
bool overRevOn(double threshold);
double overRevValue(bool ticked);

// Return to petrol on a low gas level (id 66): the stored 0 is off, which
// shows as 0, or as 255 with a mirrored level sensor.
bool lowLevelOn(double shownLevel, bool mirrored);
double lowLevelValue(bool ticked, bool mirrored);
Range lowLevelRange(bool mirrored);
Range lowLevelRange(const ConfCar& store);

// Kick-down actuator jump (id 38, a TPS voltage): the stored 255 is off,
// which shows as 5 V, or as 0 V with a falling TPS. Decided on the raw byte:
// 250 to 254 show beyond the row's range but still switch the jump on.
constexpr int KickDownOffRaw = 255;
bool kickDownOn(int storedRaw);
double kickDownTps(bool ticked, bool falling);
Range kickDownRange(bool falling);
Range kickDownRange(const ConfCar& store);
constexpr double KickDownPosition = 100;

// Cut-off (id 41, an engine speed): off above 7000, and at a stored 0.
constexpr double CutOffLastOn = 7000;
constexpr double CutOffTicked = 1700;
constexpr double CutOffOff = 10000;
bool cutOffOn(double speed);
// The speed a ticked box shows: the stored one when it is on, else 1700.
double cutOffTickedSpeed(double storedSpeed);

// Actuator position on entering or leaving idle (ids 17, 18, signed): the
// stored 127 is off. A ticked box starts from the default position on
// entering and 5 steps over it on leaving.
constexpr double IdlePositionOff = 127;
constexpr double IdleEntryTicked = 0;
constexpr double IdleExitTicked = 5;
bool idlePositionOn(double stored);
double idlePositionValue(bool ticked, double tickedPosition);

// Limited opening just off idle (id 19): 255 is off.
constexpr double LimitedOpeningOff = 255;
constexpr double LimitedOpeningTicked = 25;
bool limitedOpeningOn(double stored);
Range limitedOpeningRange();

// Open loop at full power (id 43): 0 is off.
constexpr double OpenLoopTicked = 100;
bool openLoopOn(double stored);
double openLoopValue(bool ticked);
Range openLoopRange();

// Full power like idle or off idle (id 46): 0 while ticked, 4 while cleared.
bool fullPowerOn(double stored);
double fullPowerValue(bool ticked);

// A plain flag (ids 67, 68, 69).
bool flagOn(double stored);
double flagValue(bool ticked);

// The fixed idle TPS value that its box writes along with the flag: when
// ticking, never below the row's minimum of 0.1 V; when clearing, the value
// as it is, since the cleared option leaves it unused.
constexpr double FixedIdleTpsMinimum = 0.1;
double fixedIdleTps(bool ticked, double shown);

// The entry of the vehicle window's level sensor list that the stored
// sensor type (id 59) stands for: 0 V.K.T., 1 0-90 Ohm, 2 non-standard,
// 3 reserve, 4 optical.
int levelSensorEntry(const ConfCar& store);

} // namespace EditorOptions
