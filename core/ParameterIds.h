#pragma once

// The store's parameter identifiers by what they are, for the code that
// names one parameter. ParameterTable describes each identifier; the
// editors' row tables (EditorRows) give each value a name of its own.
namespace ParameterId {

// Bits 0 to 5: fixed default, enrich, fixed idle TPS, yellow wires, weak
// speed signal, optical level sensor. Edited through the bit identifiers.
constexpr int OptionBits = 1;
constexpr int Cylinders = 2;
constexpr int TpsType = 3;
constexpr int LambdaProbeType = 4;

// The lambda emulation wave.
constexpr int EmulationHighTime = 5;
constexpr int EmulationLowTime = 6;
constexpr int EmulationTristateTime = 7;
constexpr int EmulationWaveCount = 8;

// Times between actuator steps.
constexpr int IdleOpeningStepTime = 9;
constexpr int IdleClosingStepTime = 10;
constexpr int CruiseOpeningStepTime = 12;
constexpr int CruiseClosingStepTime = 13;
constexpr int FullPowerOpeningStepTime = 14;
constexpr int FullPowerClosingStepTime = 15;
constexpr int FullPowerUnfloodStepTime = 16;

// Actuator positions around the default, sign and magnitude.
constexpr int IdleEntryPosition = 17;
constexpr int IdleExitPosition = 18;
// The limited opening just off idle.
constexpr int JustOffIdleSteps = 19;
// Holds the deceleration band and time.
constexpr int DecelerationWord = 22;
constexpr int BoschHysteresis = 23;
constexpr int IdleHysteresis = 24;
// Array of 3: the fixed idle TPS, the start of the learning band and the
// start of full power.
constexpr int TpsMarks = 25;
constexpr int FixedIdleTpsElement = 0;
constexpr int LearningTpsElement = 1;
constexpr int FullPowerTpsElement = 2;
// Array of 2: element 0 is the idle lambda reference.
constexpr int IdleLambdaReferences = 27;
constexpr int IdleLambdaReferenceElement = 0;
constexpr int CruiseLambdaReference = 28;
constexpr int LambdaOffset = 30;

// Actuator step limits around the default position.
constexpr int IdleStepsUp = 31;
constexpr int IdleStepsDown = 32;
constexpr int OffIdleStepsUp = 33;
constexpr int OffIdleStepsDown = 34;
constexpr int ActuatorLowerLimit = 35;
constexpr int ActuatorUpperLimit = 36;

constexpr int KickDownTps = 38;
constexpr int KickDownPosition = 39;
// Re-read from the ECU by every GetParameter.
constexpr int DefaultPosition = 40;
constexpr int CutOffSpeed = 41;
constexpr int CutOffPosition = 42;
constexpr int OpenLoopPosition = 43;
constexpr int RichCorrectionSteps = 44;
constexpr int LeanCorrectionSteps = 45;
// Full power like idle or off idle.
constexpr int FullPowerMode = 46;
constexpr int FullPowerSpeed = 48;
constexpr int LambdaDelay = 51;

// Diagnosis: which checks are on, and which found a fault (re-read from
// the ECU by every GetParameter; writing 0 clears them).
constexpr int DiagnosisEnableBits = 52;
constexpr int DiagnosisFaultBits = 53;

constexpr int FuelOverlap = 54;
constexpr int ColdProbePosition = 55;
constexpr int ChangeOverSpeed = 56;
// The fuel overlap in units of 20: edited by no window.
constexpr int FuelOverlapCoarse = 57;
constexpr int ChangeOverTemperature = 58;

// The gas level sensor: its type and, array of 6, its calibration.
constexpr int LevelSensorType = 59;
constexpr int LevelSensorThresholds = 60;
// Array of 6: the outputs that drive the car's own fuel gauge to each mark.
constexpr int OriginalGaugeMarks = 61;

constexpr int OverRevThreshold = 62;
constexpr int ChangeOverType = 63;
constexpr int SpeedSignal = 64;
constexpr int YellowWires = 65;
constexpr int ReturnLevel = 66;
constexpr int FixedDefaultOption = 67;
constexpr int FixedIdleTpsOption = 68;
constexpr int EnrichOption = 69;
constexpr int DecelerationBand = 70;
constexpr int DecelerationTime = 71;
// Write only: nothing is stored.
constexpr int CustomerCode = 72;
constexpr int SwitchType = 73;
constexpr int StartOnGasTemperature = 74;

} // namespace ParameterId
