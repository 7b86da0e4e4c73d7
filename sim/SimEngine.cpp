/*
 * Models an engine for the simulated ECU in fixed time steps. advanceTo catches up to a given
 * time. step moves speed, temperature, gas level and mixture along a throttle profile that
 * repeats, and regulateActuator moves the gas actuator around its default position. Every step
 * reads parameter values from SimMemory, and the idle adaptation and the dead-probe diagnosis
 * write back into it. liveBlock turns the current state into the two live data blocks, converting
 * speed, temperature, probe voltage and throttle into byte counts.
 */
#include "SimEngine.h"

#include "Frames.h"
#include "SimMemory.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
// Normal steps are 10 ms. The 100 ms steps are used only while more than a minute behind.
constexpr double StepSeconds = 0.01;
constexpr double CoarseStepSeconds = 0.1;
constexpr double StartSeconds = 0.5;    // standing still
constexpr double CrankingSeconds = 2.0; // cranking until then
constexpr double ProfileStart = 4.0;    // the throttle profile begins
constexpr double ProfileLength = 30.0;
constexpr double WarmDegrees = 88.0;
constexpr double WarmUpTimeConstant = 150.0;
constexpr double IdleRpm = 850.0;
constexpr double ColdIdleExtraRpm = 350.0;
constexpr double FullThrottleRpm = 5200.0;
constexpr double CutOffEndRpm = 1500.0;
constexpr int IdleTpsCount = 28;
constexpr int FullTpsCount = 225;
// While regulating, the actuator offset moves 14 steps a second.
constexpr double ActuatorStepsPerSecond = 14.0;
constexpr double ProbeTimeConstant = 0.12;
// On gas, the level count falls by one every 15 seconds.
constexpr double GasSecondsPerLevelCount = 15.0;
constexpr double StuckProbeDetectSeconds = 10.0;
constexpr double AdaptSeconds = 4.0;
// Adaptation moves the default only when the offset lies more than 4 steps to either side.
constexpr double AdaptThreshold = 4.0;

// Parameter numbers read by the engine.
constexpr int OptionBits = 1;
constexpr int TpsType = 3;
constexpr int LambdaType = 4;
constexpr int IdleTpsHysteresis = 24;
constexpr int TpsThresholds = 25;
constexpr int IdleLambdaReference = 27;
constexpr int CruiseLambdaReference = 28;
constexpr int IdleStepsUp = 31;
constexpr int IdleStepsDown = 32;
constexpr int OffIdleStepsUp = 33;
constexpr int OffIdleStepsDown = 34;
constexpr int LowerLimit = 35;
constexpr int UpperLimit = 36;
constexpr int DefaultPosition = 40;
constexpr int CutOffPosition = 42;
constexpr int DiagnosisEnable = 52;
constexpr int DiagnosisFaults = 53;
constexpr int ChangeOverSpeed = 56;
constexpr int PetrolReturnLevel = 57;
constexpr int ChangeOverTemperature = 58;
constexpr int LevelSensorType = 59;

constexpr int OptionFixedDefault = 0x01;
constexpr int OptionFixedIdleTps = 0x04;
constexpr int DeadProbeFault = 0x01;

// Live block bits.
constexpr quint8 StatusUpperLimit = 0x80;
constexpr quint8 StatusLowerLimit = 0x40;
constexpr quint8 StatusCutOff = 0x04;
constexpr quint8 FuelOnGas = 0x08;
constexpr quint8 FuelBandsValid = 0x01;
constexpr int LambdaStateShift = 4;

// Thermistor resistance relative to 25 degrees, from -55 degrees in steps of 5.
constexpr double ThermistorRatios[] = {
    97.578,  67.65,  47.538,  33.831,  24.359,  17.753,  13.067,  9.7228,  7.3006,  5.5361,
    4.2332,  3.266,  2.5392,  1.9902,  1.5709,  1.2492,  1.0,     0.805,   0.65326, 0.5329,
    0.4371,  0.36,   0.299,   0.2493,  0.2088,  0.1757,  0.148,   0.1262,  0.1076,  0.09215,
    0.07922, 0.0683, 0.05924, 0.05153, 0.04492, 0.0392,  0.0343,  0.03018, 0.02665, 0.023594,
    0.0209,  0.0186, 0.0166,  0.01486, 0.01332, 0.01198, 0.01079, 0.00974};
constexpr int ThermistorPoints = int(sizeof(ThermistorRatios) / sizeof(ThermistorRatios[0]));

double approach(double value, double target, double timeConstant, double dt)
{
    // A first-order step toward the target. The factor is capped at 1, so a step longer than the
    // time constant lands on the target instead of overshooting. For example, value 0, target 100,
    // constant 0.5 and dt 0.01 give 2.
    return value + (target - value) * std::min(1.0, dt / timeConstant);
}

int clampByte(double value)
{
    // Rounds to the nearest whole number and limits the result to one byte: -3 gives 0 and 300
    // gives 255.
    return std::clamp(int(std::lround(value)), 0, 255);
}

} // namespace

int SimEngine::periodOf(double rpm)
{
    // Below 300 rpm the period is 0. Above it the period is 120000 / rpm: 850 rpm gives 141, and
    // anything from 300 up to 473 rpm is clamped to 254.
    if (rpm < 300)
        return 0;
    // A byte holds at most 254 (255 means stopped): the slowest speed shown is 473 rpm.
    return std::clamp(int(std::lround(120000.0 / rpm)), 1, 254);
}

int SimEngine::temperatureCount(double degrees)
{
    // One table point per 5 degrees from -55; temperatures beyond either end are clamped to it.
    // The index stops one short of the last point, so index + 1 stays in the table, with fraction
    // 1 at the top end.
    const double position = std::clamp((degrees + 55.0) / 5.0, 0.0, ThermistorPoints - 1.0);
    const int index = std::min(int(position), ThermistorPoints - 2);
    const double fraction = position - index;
    const double ratio = ThermistorRatios[index] +
                         fraction * (ThermistorRatios[index + 1] - ThermistorRatios[index]);
    // The ratio becomes a divider count. At 25 degrees the position is 16, the ratio 1.0 and the
    // count 255 * 0.5, which rounds to 128. At 88 degrees the position is 28.6, the ratio about
    // 0.0983 and the count 23. So the count falls as the engine warms.
    return clampByte(255.0 * ratio / (ratio + 1.0));
}

double SimEngine::throttleAt(double seconds) const
{
    if (seconds < ProfileStart)
        return 0;
    // The profile repeats every 30 s from 4 s on: at 47 s, t is 13, which is cruise.
    const double t = std::fmod(seconds - ProfileStart, ProfileLength);
    auto ramp = [](double t, double from, double to, double a, double b) {
        return a + (b - a) * (t - from) / (to - from);
    };
    if (t < 8)
        return 0; // idle
    if (t < 10)
        return ramp(t, 8, 10, 0, 0.35);
    if (t < 18)
        return 0.35 + 0.03 * std::sin(t * 2.0); // cruise
    if (t < 19)
        return ramp(t, 18, 19, 0.35, 0.8);
    if (t < 22)
        return 0.8; // full power
    return 0;       // released: deceleration, then idle
}

void SimEngine::advanceTo(double seconds, SimMemory& memory)
{
    // Beyond a minute of catching up, fine detail is not worth the time.
    const double coarseUntil = seconds - 60.0;
    // Coarse steps are taken only while more than 60 s remain, so they never step past seconds. A
    // call within 10 ms of the last step does nothing. Catching up from 0 to 100 s takes about 400
    // coarse steps to 40 s, then about 6000 fine ones.
    while (m_time + StepSeconds <= seconds) {
        const double dt = m_time < coarseUntil ? CoarseStepSeconds : StepSeconds;
        step(dt, memory);
    }
    // Before the first step the actuator already sits at its default.
    if (m_time == 0)
        regulateActuator(0, memory);
}

void SimEngine::step(double dt, SimMemory& memory)
{
    m_time += dt;
    m_throttle = throttleAt(m_time);

    // Engine speed.
    double target = 0;
    // The engine stands until 0.5 s and cranks at 480 rpm until 2 s. After that the target is
    // idle, plus a cold extra that fades linearly from full at 5 degrees to none at 60, plus
    // throttle. At 20 degrees idle is 850 + 350 * 40 / 55, about 1105 rpm.
    if (m_time >= CrankingSeconds) {
        const double cold = std::clamp((60.0 - m_temperature) / 55.0, 0.0, 1.0);
        target = IdleRpm + ColdIdleExtraRpm * cold + m_throttle * FullThrottleRpm;
    } else if (m_time >= StartSeconds) {
        target = 480;
    }
    // Speed rises with a 0.5 s time constant and falls with a 1 s one.
    m_rpm = approach(m_rpm, target, target > m_rpm ? 0.5 : 1.0, dt);
    const bool running = m_time >= CrankingSeconds;
    // Fuel cut-off happens when the throttle is fully released while the engine is still above
    // 1500 rpm, as after the profile's full-power phase.
    m_cutOff = running && m_throttle == 0 && m_rpm > CutOffEndRpm;
    if (running)
        m_temperature = approach(m_temperature, WarmDegrees, WarmUpTimeConstant, dt);

    // Change-over: warm enough (the count falls as the engine warms) and
    // above the change-over speed; back to petrol when the gas runs low.
    const int changeOverPeriod = memory.value(ChangeOverSpeed);
    // A change-over period of 0 or 255 sets no speed condition. Otherwise the period must be at or
    // below the limit, and a shorter period means a faster engine.
    const bool fastEnough =
        changeOverPeriod == 0 || changeOverPeriod == 255 || periodOf(m_rpm) <= changeOverPeriod;
    if (!m_onGas && running && fastEnough &&
        temperatureCount(m_temperature) <= memory.value(ChangeOverTemperature))
        m_onGas = true;
    // This is checked in the same step as the switch to gas. With the level already below the
    // return level, gas goes on and off again at once, so the switch never shows.
    if (m_onGas && m_gasLevel < memory.value(PetrolReturnLevel))
        m_onGas = false;
    if (m_onGas)
        m_gasLevel = std::max(0.0, m_gasLevel - dt / GasSecondsPerLevelCount);

    // The mixture drifts with load; the actuator corrects it on gas.
    const double need = 6.0 * std::sin(m_time / 9.0) + 10.0 * m_throttle;
    // On petrol the mixture swings as a sine with a 1.4 s period. On gas it follows the actuator
    // offset against the load's need, so the regulation loop closes through m_probeMixture.
    m_mixture = m_onGas ? (m_actuatorOffset - need) / 6.0 : std::sin(m_time * 2 * Pi / 1.4);
    m_probeMixture = approach(m_probeMixture, m_mixture, ProbeTimeConstant, dt);
    regulateActuator(dt, memory);

    // A probe that never moves is dead.
    if (m_lambdaStuck && running) {
        m_stuckSeconds += dt;
        // The fault is raised once, after 10 s of running with a stuck probe. It is written to
        // memory only when the diagnosis enable bit is set, and the other fault bits are kept.
        if (m_stuckSeconds >= StuckProbeDetectSeconds && !m_probeFault) {
            m_probeFault = true;
            if (memory.value(DiagnosisEnable) & DeadProbeFault)
                memory.setValue(DiagnosisFaults, memory.value(DiagnosisFaults) | DeadProbeFault);
        }
    }
}

void SimEngine::regulateActuator(double dt, SimMemory& memory)
{
    const int lower = memory.value(LowerLimit);
    const int upper = memory.value(UpperLimit);
    int defaultPosition = memory.value(DefaultPosition);
    const bool regulating = m_onGas && !m_cutOff && !m_probeFault;
    // Regulation pauses on petrol, in cut-off and with a probe fault. The offset then keeps its
    // last value.
    if (regulating) {
        // Lean: open; rich: close; within the band of the throttle zone.
        const bool idle = tpsZone(memory) == 0;
        const int up = memory.value(idle ? IdleStepsUp : OffIdleStepsUp);
        const int down = memory.value(idle ? IdleStepsDown : OffIdleStepsDown);
        // A rich probe (positive mixture) closes the actuator and a lean one opens it. The offset
        // stays between -down and +up, the step limits of the current zone.
        const double direction = m_probeMixture > 0 ? -1.0 : 1.0;
        m_actuatorOffset = std::clamp(m_actuatorOffset + direction * ActuatorStepsPerSecond * dt,
                                      -double(down), double(up));
        // The ECU moves its default toward where the actuator keeps sitting at
        // idle, unless the default is fixed.
        m_adaptSeconds += dt;
        // When 4 s have gathered and the engine is at idle with the default not fixed, an offset
        // beyond 4 steps moves the default one step its way and the offset one step back. This
        // leaves the position unchanged, and happens only while the new default stays within the
        // limits.
        if (idle && m_adaptSeconds >= AdaptSeconds &&
            !(memory.value(OptionBits) & OptionFixedDefault)) {
            m_adaptSeconds = 0;
            const int shift = m_actuatorOffset > AdaptThreshold    ? 1
                              : m_actuatorOffset < -AdaptThreshold ? -1
                                                                   : 0;
            if (shift != 0 && defaultPosition + shift >= lower &&
                defaultPosition + shift <= upper) {
                defaultPosition += shift;
                m_actuatorOffset -= shift;
                memory.setValue(DefaultPosition, defaultPosition);
            }
        }
    }
    double position = defaultPosition + (m_onGas ? m_actuatorOffset : 0.0);
    // In cut-off on gas the actuator goes to the cut-off position, whatever the offset.
    if (m_onGas && m_cutOff)
        position = memory.value(CutOffPosition);
    // The low bound is min(lower, upper), so std::clamp keeps its requirement that the low bound
    // not exceed the high one. The position never ends above upper.
    m_actuatorPosition = std::clamp(clampByte(position), std::min(lower, upper), upper);
}

int SimEngine::tpsCount() const
{
    // The count is 28 with the throttle closed and 225 at full throttle: a throttle of 0.35 gives
    // 97.
    return clampByte(IdleTpsCount + m_throttle * (FullTpsCount - IdleTpsCount));
}

int SimEngine::tpsZone(const SimMemory& memory) const
{
    const int tps = tpsCount();
    // Zone 0 means idle: at most the idle count plus the hysteresis. The idle count is element 0
    // of the thresholds when the fixed-idle option bit is set, and 28 otherwise. Elements 1 and 2
    // divide zones 1 to 3.
    const int idleTps = (memory.value(OptionBits) & OptionFixedIdleTps)
                            ? memory.value(TpsThresholds, 0)
                            : IdleTpsCount;
    if (tps <= idleTps + memory.value(IdleTpsHysteresis))
        return 0;
    if (tps < memory.value(TpsThresholds, 1))
        return 1;
    if (tps < memory.value(TpsThresholds, 2))
        return 2;
    return 3;
}

int SimEngine::lambdaReference(const SimMemory& memory) const
{
    // Zone 0 uses the idle reference (element 0), and zones 1 to 3 use the cruise reference.
    return tpsZone(memory) == 0 ? memory.value(IdleLambdaReference, 0)
                                : memory.value(CruiseLambdaReference);
}

int SimEngine::lambdaCount(const SimMemory& memory) const
{
    // There is no probe signal until cranking ends.
    if (m_time < CrankingSeconds)
        return 0;
    // A narrow-band probe: about 0.1 V lean, 0.8 V rich, steep in between.
    const double mixture = m_lambdaStuck ? 0.0 : m_probeMixture;
    // Mixture 0 gives 0.45 V, and the output stays between 0.1 and 0.8 V. A stuck probe always
    // reads mixture 0. Each range uses 51 counts per volt: 0.45 V is 23 by default, 115 for types
    // 6 and 10, and 140 for types 7 and 11.
    const double volts = 0.45 + 0.35 * std::tanh(3.0 * mixture);
    switch (memory.value(LambdaType)) {
    case 6: // 0-5 V
    case 10:
        return clampByte(volts * 5.0 * 51.0);
    case 7: // 5-0 V
    case 11:
        return clampByte((5.0 - volts * 5.0) * 51.0);
    case 16: // 0.8-1.6 V
        return clampByte((0.8 + volts * 0.8) * 51.0);
    default: // 0-1 V
        return clampByte(volts * 51.0);
    }
}

QByteArray SimEngine::liveBlock(int block, const SimMemory& memory) const
{
    QByteArray bytes(Frames::LiveBlockSize, '\0');
    // Bit 0 of TpsType inverts the reported throttle counts, so 97 is sent as 158.
    const bool tpsInverted = memory.value(TpsType) & 0x01;
    auto tpsRaw = [&](int count) { return char(tpsInverted ? 255 - count : count); };
    if (block == 0) {
        const int lambda = lambdaCount(memory);
        const int reference = lambdaReference(memory);
        const bool inverted = memory.value(LambdaType) == 7 || memory.value(LambdaType) == 11;
        // For types 7 and 11 a higher count means lean, so the sign is turned. State 2 is rich, 1
        // is lean, 0 is within 3 counts of the reference, and 3 is a probe fault.
        const int richness = inverted ? reference - lambda : lambda - reference;
        int lambdaState = 0;
        if (m_probeFault)
            lambdaState = 3;
        else if (m_time >= CrankingSeconds && std::abs(richness) > 3)
            lambdaState = richness > 0 ? 2 : 1;
        quint8 status = 0;
        // The limit flags are set at or beyond each limit, so both are set when the limits meet.
        if (m_actuatorPosition >= memory.value(UpperLimit))
            status |= StatusUpperLimit;
        if (m_actuatorPosition <= memory.value(LowerLimit))
            status |= StatusLowerLimit;
        if (m_cutOff)
            status |= StatusCutOff;
        bytes[0] = char(periodOf(m_rpm));
        bytes[1] = char(lambda);
        bytes[2] = tpsRaw(tpsCount());
        // The zone sits in the low bits and the lambda state from bit 4 up.
        bytes[3] = char(tpsZone(memory) | (lambdaState << LambdaStateShift));
        bytes[4] = char(status);
        bytes[5] = char(m_actuatorPosition);
    } else {
        const bool levelInverted = memory.value(LevelSensorType) & 0x80;
        quint8 fuel = 0;
        if (m_onGas)
            fuel |= FuelOnGas;
        if (m_onGas && !m_cutOff && !m_probeFault)
            fuel |= FuelBandsValid;
        bytes[0] = char(temperatureCount(m_temperature));
        // Bit 7 of LevelSensorType inverts the reported level.
        bytes[1] = char(levelInverted ? 255 - gasLevel() : gasLevel());
        bytes[2] = char(fuel);
        // The fixed idle throttle count of 28, inverted like byte 2 of block 0 when TpsType says
        // so.
        bytes[3] = tpsRaw(IdleTpsCount);
        bytes[4] = char(memory.value(DefaultPosition));
    }
    return bytes;
}
