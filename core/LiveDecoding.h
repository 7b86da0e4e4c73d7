#pragma once

// The ECU's two live data blocks: where each value sits in them and what it
// becomes on screen. The live view and miravo-cli both decode through here,
// so that they show the same numbers. Voltages are in hundredths of a volt.

class ConfCar;

namespace LiveDecoding {

// The buffer ReadLiveBlock is given; the ECU fills the first bytes of it.
constexpr int BlockSize = 20;
constexpr int FullScaleHundredths = 500;

// ReadLiveBlock's block numbers: the fast block is polled on every tick, the
// slow one less often.
enum Block : int
{
    FastBlock = 0,
    SlowBlock = 1,
};

// Engine speed in rpm from the ECU's period count: 0 for 0 and 255, else a
// multiple of 100.
int speedFromPeriod(int period);

// An 8-bit voltage count (0..255 for 0..5 V) in hundredths of a volt.
int hundredthsOfVolt(int count);

// A value the store shows in volts, in whole hundredths. Guards against the
// binary representation of the volt (0.29 is 0.28999...), which would lose a
// hundredth when simply truncated.
int voltsToHundredths(double volts);

// The fast block, decoded.
struct FastValues
{
    int rpm = 0;
    int lambda = 0;
    int tps = 0;
    int tpsZone = 0;     // 0..3
    int lambdaState = 0; // 0..3
    bool atUpperLimit = false;
    bool atLowerLimit = false;
    bool cutoff = false;
    int actuatorPosition = 0; // steps
};
FastValues decodeFastBlock(const unsigned char* block);

// What the shown idle TPS depends on besides the reading: the hysteresis (in
// hundredths), the fixed-idle-TPS option and whether the sensor is inverted.
struct IdleTpsCorrection
{
    int hysteresis = 0;
    bool fixedIdle = false;
    bool tpsInverted = false;
};
// Read from the store as it holds the ECU's configuration now.
IdleTpsCorrection idleTpsCorrection(ConfCar& store);

// Idle TPS as shown: the hysteresis is added when the fixed-idle option is on
// and the sum stays below full scale; an inverted sensor is mirrored last.
int shownIdleTps(int reading, const IdleTpsCorrection& correction);

// The slow block, decoded.
struct SlowValues
{
    bool temperatureAvailable = false;
    int temperature = 0; // whole degrees Celsius, when available
    int gasLevel = 0;
    bool onGas = false;      // clear: on petrol
    bool bandsValid = false; // the actuator's two working bands
    int idleTps = 0;         // as shown, corrected
    int defaultPosition = 0; // steps
};
SlowValues decodeSlowBlock(const unsigned char* block, const IdleTpsCorrection& correction);

// Low and high end of the lambda bar for the lambda probe type (the position
// in the vehicle window's list); offsetVolts is the reference offset of the
// 0.8-1.6 V probe.
struct LambdaRange
{
    int low = 0;
    int high = 100;
};
LambdaRange lambdaRange(int probeType, double offsetVolts);

// Which of the ten cells the lambda voltage lights, 0..9.
int lambdaCellIndex(int lambda, const LambdaRange& range);

// Steps a band reaches above and below the default position.
struct BandSteps
{
    int up = 0;
    int down = 0;
};
// Clips a band to the actuator limits: up stops at the upper limit; when the
// band would reach below the lower limit, down becomes the distance to it,
// taken as an 8-bit count as the ECU keeps it.
BandSteps clippedBand(int up, int down, int defaultPosition, int upperLimit, int lowerLimit);

// The red off-idle band: just off idle (TPS zone 1) it opens by the smaller
// "just off idle" steps.
BandSteps offIdleBand(int tpsZone, int justOffIdleSteps, int offIdleUp, int offIdleDown,
                      int defaultPosition, int upperLimit, int lowerLimit);

// A band's place beside the track, in pixels: usableLength is the track's
// usable length and middle the default marker's middle.
struct BandGeometry
{
    int top = 0;
    int height = 0;
};
BandGeometry bandGeometry(const BandSteps& band, int usableLength, int middle);

// Top of the default marker on a track of the given usable length whose
// first position lies at firstPosition.
int defaultMarkerTop(int defaultPosition, int usableLength, int firstPosition);

} // namespace LiveDecoding
