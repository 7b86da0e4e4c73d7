#pragma once

#include <QByteArray>

class SimMemory;

// A small engine behind the simulated ECU, so that the live blocks are worth
// watching: start and warm-up, engine speed following a repeating throttle
// profile, the lambda probe swinging around its reference while the ECU
// moves the gas actuator, the change-over from petrol to gas, the gas level
// slowly falling. The ECU's own parameters (limits, bands, thresholds) are
// read from the memory on every step.
//
// Meanings chosen for the live blocks' state bits: lambda state 0 probe at
// its reference, 1 lean, 2 rich, 3 probe fault. TPS zone 0 idle, 1 just off
// idle, 2 cruise, 3 full power.
class SimEngine
{
public:
    explicit SimEngine(bool lambdaStuck = false) : m_lambdaStuck(lambdaStuck) {}

    // Runs the engine forward to the given time (seconds since it was made).
    // Long gaps are covered with coarser steps.
    void advanceTo(double seconds, SimMemory& memory);
    // The 20 bytes of live block 0 or 1 as of the last step.
    QByteArray liveBlock(int block, const SimMemory& memory) const;

    double time() const { return m_time; }
    double rpm() const { return m_rpm; }
    double temperature() const { return m_temperature; }
    double throttle() const { return m_throttle; }
    bool onGas() const { return m_onGas; }
    bool cutOff() const { return m_cutOff; }
    bool probeFault() const { return m_probeFault; }
    int actuatorPosition() const { return m_actuatorPosition; }
    int gasLevel() const { return int(m_gasLevel); }

    // The period count that stands for an engine speed (0 when stopped).
    static int periodOf(double rpm);
    // The thermistor count of a temperature in degrees Celsius.
    static int temperatureCount(double degrees);

private:
    void step(double dt, SimMemory& memory);
    double throttleAt(double seconds) const;
    int tpsCount() const;
    int tpsZone(const SimMemory& memory) const;
    int lambdaCount(const SimMemory& memory) const;
    int lambdaReference(const SimMemory& memory) const;
    void regulateActuator(double dt, SimMemory& memory);

    bool m_lambdaStuck;
    double m_time = 0;
    double m_throttle = 0;
    double m_rpm = 0;
    double m_temperature = 5;
    double m_gasLevel = 180;
    bool m_onGas = false;
    bool m_cutOff = false;
    // Mixture: negative lean, positive rich; as the probe sees it (delayed).
    double m_mixture = 0;
    double m_probeMixture = 0;
    double m_actuatorOffset = 0;
    int m_actuatorPosition = 0;
    double m_stuckSeconds = 0;
    bool m_probeFault = false;
    double m_adaptSeconds = 0;
};
