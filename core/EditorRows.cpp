/*
 * Describes, as constant tables, the rows of the vehicle, optional and software editor windows,
 * and converts between the numbers the store holds and the numbers a row shows or takes. Each edit
 * or list row points at a Value giving its parameter identifier, array index, range, step and
 * unit. A value shown in two windows is one shared Value, so lookups by identifier return the
 * first matching row found. Option boxes tie a check row to the row and identifier it switches,
 * and read their ticked state through the store. shownValue rounds a stored number to the
 * parameter's held step and then to the row's step; rawFor checks range and grid before asking the
 * store whether it can hold the result; noticeAfterEnter turns that outcome into a notice for the
 * user.
 */
#include "EditorRows.h"

#include "ConfCar.h"
#include "ParameterTable.h"

#include <cmath>
#include <iterator>

namespace EditorRows {

using namespace EditorOptions;

// Maps a unit to its text key; Unit::None, and any value outside the listed cases, falls through
// to nullptr, so callers must check the result before looking it up.
const char* unitKey(Unit unit)
{
    switch (unit) {
    case Unit::Volt:
        return "UnitaVolt";
    case Unit::Giri:
        return "UnitaGiri";
    case Unit::Secondi:
        return "UnitaSecondi";
    case Unit::MilliSec:
        return "UnitaMilliSec";
    case Unit::Gradi:
        return "UnitaGradi";
    case Unit::Passi:
        return "UnitaPassi";
    case Unit::None:
        break;
    }
    return nullptr;
}

// Gives the literal symbol for a unit; unlike unitKey it returns a non-null literal on every path,
// so the result can be appended without a check.
const char* unitDesignText(Unit unit)
{
    switch (unit) {
    case Unit::Volt:
        return "V";
    case Unit::Giri:
        return "rpm";
    case Unit::Secondi:
        return "s";
    case Unit::MilliSec:
        return "ms";
    case Unit::Gradi:
        return "\u00b0C";
    case Unit::Passi:
        return "passi";
    case Unit::None:
        break;
    }
    return "";
}

namespace {

namespace Id = ParameterId;

// ---------------------------------------------------------------------------
// The values. A value shown by two windows is one entry here.

// A value chosen from a list: the store takes the entry's position.
constexpr Value choice(int id)
{
    // Index -1 marks a single value rather than an array element. The 0..0 range is never tested,
    // because rawFor checks ranges only for edit rows; the step of 1 rounds a typed position to a
    // whole entry.
    return {id, -1, 0, 0, 1};
}
// An actuator step count or position as stored.
constexpr Value steps(int id)
{
    // Whole counts from 0 to 255 with no unit.
    return {id, -1, 0, 255, 1};
}
// A time between actuator steps.
constexpr Value stepTime(int id)
{
    // Between 5 and 255 milliseconds in whole steps.
    return {id, -1, 5, 255, 1, Unit::MilliSec};
}
// Voltages up to 5 V; index picks one element when an identifier holds several, and the default
// step of 0.01 matches the held step that heldStep gives the volt kinds.
constexpr Value volts(int id, int index = -1, double minimum = 0, double step = 0.01)
{
    return {id, index, minimum, 5, step, Unit::Volt};
}
constexpr Value signedPosition(int id)
{
    // Range -120..120 with signMagnitude set: rawFor encodes the typed number through signedStored
    // and shownValue decodes it through signedShown, instead of storing the number as typed.
    return {id, -1, -120, 120, 1, Unit::None, true};
}

// Vehicle configuration.
constexpr Value Cylinders = choice(Id::Cylinders);
constexpr Value SpeedSignal = choice(Id::SpeedSignal);
constexpr Value ChangeOverType = choice(Id::ChangeOverType);
// Speeds in hundreds up to 4000.
constexpr Value ChangeOverSpeed{Id::ChangeOverSpeed, -1, 0, 4000, 100, Unit::Giri};
// Overlap from 0 to 5 s in steps of 0.02.
constexpr Value FuelOverlap{Id::FuelOverlap, -1, 0, 5, 0.02, Unit::Secondi};
constexpr Value TpsType = choice(Id::TpsType);
constexpr Value LambdaType = choice(Id::LambdaProbeType);
// Delay between 5 and 1200 s in steps of 5.
constexpr Value LambdaDelay{Id::LambdaDelay, -1, 5, 1200, 5, Unit::Secondi};
constexpr Value YellowWires = choice(Id::YellowWires);
constexpr Value SwitchType = choice(Id::SwitchType);

// Optional configuration.
constexpr Value ChangeOverTemperature{Id::ChangeOverTemperature, -1, 15, 40, 1, Unit::Gradi};
// Whole degrees: the change-over range is 15..40 and the start-on-gas range 30..80.
constexpr Value StartOnGasTemperature{Id::StartOnGasTemperature, -1, 30, 80, 1, Unit::Gradi};
// The upper bound is the named OverRevMaximum rather than a literal, so the row's range follows
// that constant.
constexpr Value OverRevThreshold{Id::OverRevThreshold, -1, 4000, OverRevMaximum, 100, Unit::Giri};
// The level that switches the return off is never taken: the range follows
// the sensor's orientation.
constexpr Value ReturnLevel{Id::ReturnLevel, -1, 1, 255, 1, Unit::None, false, lowLevelRange};
constexpr Value DefaultPosition = steps(Id::DefaultPosition);
// These step constants are shared: the optional and software windows both point at them for their
// MaxAp/MinAp rows, so a change here changes both windows.
constexpr Value IdleOpeningSteps = steps(Id::IdleStepsUp);
constexpr Value IdleClosingSteps = steps(Id::IdleStepsDown);
constexpr Value OffIdleOpeningSteps = steps(Id::OffIdleStepsUp);
constexpr Value OffIdleClosingSteps = steps(Id::OffIdleStepsDown);
constexpr Value KickDownPosition = steps(Id::KickDownPosition);
// As the level: the TPS value that switches the jump off is never taken.
constexpr Value KickDownTps{Id::KickDownTps, -1, 0, 4.9, 0.1, Unit::Volt, false, kickDownRange};
// The software window's hundredths: one presentation for both windows.
constexpr Value BoschHysteresis = volts(Id::BoschHysteresis);
// Used by the IstMin rows of both windows, as BoschHysteresis is by both IstBosch rows.
constexpr Value IdleHysteresis = volts(Id::IdleHysteresis);
// Speeds from 1300 up to CutOffLastOn in steps of 100.
constexpr Value CutOffSpeed{Id::CutOffSpeed, -1, 1300, CutOffLastOn, 100, Unit::Giri};
constexpr Value CutOffPosition = steps(Id::CutOffPosition);

// Software configuration.
constexpr Value IdleLambdaReference =
    volts(Id::IdleLambdaReferences, Id::IdleLambdaReferenceElement);
constexpr Value IdleOpeningTime = stepTime(Id::IdleOpeningStepTime);
constexpr Value IdleClosingTime = stepTime(Id::IdleClosingStepTime);
// Signed actuator positions relative to the default, sent in sign-and-magnitude form.
constexpr Value IdleEntryPosition = signedPosition(Id::IdleEntryPosition);
constexpr Value ColdProbePosition = signedPosition(Id::ColdProbePosition);
// FixedIdleTps, LearningTps and FullPowerTps are three elements of the one TpsMarks identifier,
// told apart only by index; the fixed one starts at FixedIdleTpsMinimum instead of 0.
constexpr Value FixedIdleTps = volts(Id::TpsMarks, Id::FixedIdleTpsElement, FixedIdleTpsMinimum);
constexpr Value CruiseLambdaReference = volts(Id::CruiseLambdaReference);
constexpr Value CruiseOpeningTime = stepTime(Id::CruiseOpeningStepTime);
constexpr Value CruiseClosingTime = stepTime(Id::CruiseClosingStepTime);
constexpr Value LeanCorrectionSteps = steps(Id::LeanCorrectionSteps);
constexpr Value RichCorrectionSteps = steps(Id::RichCorrectionSteps);
constexpr Value IdleExitPosition = signedPosition(Id::IdleExitPosition);
// 255 switches the limited opening off: the row never sends it.
constexpr Value LimitedOpeningSteps{Id::JustOffIdleSteps, -1, 0, 254, 1};
constexpr Value LearningTps = volts(Id::TpsMarks, Id::LearningTpsElement);
constexpr Value FullPowerTps = volts(Id::TpsMarks, Id::FullPowerTpsElement);
constexpr Value FullPowerSpeed{Id::FullPowerSpeed, -1, 1000, 7000, 50, Unit::Giri};
constexpr Value FullPowerOpeningTime = stepTime(Id::FullPowerOpeningStepTime);
constexpr Value FullPowerClosingTime = stepTime(Id::FullPowerClosingStepTime);
constexpr Value FullPowerUnfloodTime = stepTime(Id::FullPowerUnfloodStepTime);
// 0 switches the open loop off: the row never sends it.
constexpr Value OpenLoopPosition{Id::OpenLoopPosition, -1, 1, 255, 1};
// Offset from 0 to 5 V in tenths of a volt.
constexpr Value LambdaOffset = volts(Id::LambdaOffset, -1, 0, 0.1);
// Stored as the position of the chosen band entry; as a list row it is not range-checked by
// rawFor.
constexpr Value DecelerationBand{Id::DecelerationBand, -1, 0, 7, 1};
// Steps of 160 ms up to 4960, which is 31 steps of 160.
constexpr Value DecelerationTime{Id::DecelerationTime, -1, 0, 4960, 160, Unit::MilliSec};

// ---------------------------------------------------------------------------
// The rows.

template <std::size_t N> constexpr bool inRowOrder(const Row (&rows)[N])
{
    // Checks at compile time that every row's own number equals its position in the table, so a
    // row number such as an OptionBox's box can index the table directly.
    for (std::size_t place = 0; place < N; ++place)
        if (rows[place].row != int(place))
            return false;
    return true;
}

// Caption number shared by the vehicle list rows and the two vehicle edit rows written out in
// full.
constexpr int VehicleCaption = 50;
// Last field of every vehicle list row; the software band row puts 0 there.
constexpr int VehicleEntry = 35;

// Builds a vehicle list row from a fixed-size entry array, so the entry count is taken from the
// array's type and cannot drift from the entries listed.
template <std::size_t N>
constexpr Row vehicleList(int row, const char* caption, const char* text, const char* control,
                          const Value* value, const ListEntry (&entries)[N])
{
    return {row,           caption, text,    VehicleCaption, control,
            RowKind::List, value,   entries, int(N),         VehicleEntry};
}

// Order here is the stored order: "3 Cilindri" is position 0 although its key ends in 7, so
// entries must not be re-sorted by key.
constexpr ListEntry CylinderEntries[] = {
    {"ComboCilindri7", "3 Cilindri"}, {"ComboCilindri1", "4 Cilindri"},
    {"ComboCilindri2", "5 Cilindri"}, {"ComboCilindri3", "6 Cilindri"},
    {"ComboCilindri4", "8 Cilindri"}, {"ComboCilindri5", "monoBobina"},
    {"ComboCilindri6", "biBobina"}};
constexpr ListEntry SpeedSignalEntries[] = {{"ComboRpm1", "standard"}, {"ComboRpm2", "debole"}};
constexpr ListEntry ChangeOverEntries[] = {{"ComboCambio1", "Decelerazione col TPS"},
                                           {"ComboCambio2", "Accelerazione"},
                                           {"ComboCambio3", "Decelerazione coi giri"},
                                           {"ComboCambio4", "Partenza a Gas"}};
// "V.K.T." is the maker's name: the same in every language.
constexpr ListEntry SensorEntries[] = {{nullptr, "V.K.T."},
                                       {"ComboSensore1", "0-90 Ohm"},
                                       {"ComboSensore2", "Non Standard"},
                                       {"ComboSensore3", "Riserva"},
                                       {"ComboSensore4", "Ottico"}};
constexpr ListEntry TpsEntries[] = {{"ComboTps1", "lineare 0-5V"}, {"ComboTps2", "lineare 5-0V"},
                                    {"ComboTps3", "switch 0-12V"}, {"ComboTps4", "switch 12-0V"},
                                    {"ComboTps5", "mono Bosch"},   {"ComboTps6", "adapter"}};
constexpr ListEntry LambdaEntries[] = {
    {"ComboLambda1", "0-1 V"},          {"ComboLambda2", "0-5 V (tipo A)"},
    {"ComboLambda3", "0-5 V (tipo B)"}, {"ComboLambda4", "5-0 V (tipo A)"},
    {"ComboLambda5", "5-0 V (tipo B)"}, {"ComboLambda6", "0.8 - 1.6 V"}};
constexpr ListEntry EmulationEntries[] = {{"ComboEmulLambda1", "Emulazione Massa"},
                                          {"ComboEmulLambda2", "Sonda Sconnessa"},
                                          {"ComboEmulLambda3", "Onda Quadra Standard"},
                                          {"ComboEmulLambda4", "Onda Quadra Costruita"}};
constexpr ListEntry YellowWireEntries[] = {{"ComboGialli1", "Stacca Iniettori"},
                                           {"ComboGialli2", "Stacca Memoria"}};
constexpr ListEntry SwitchEntries[] = {{"ComboCommutatore1", "Deviatore"},
                                       {"ComboCommutatore2", "Pulsante"}};

using V = VehicleWindowRows;
// clang-format off
constexpr Row VehicleRows[] = {
    vehicleList(V::RowCilindri,    "LabelCilindri",        "Tipo di accensione o Numero cilindri", "ComboBoxCil",        &Cylinders,      CylinderEntries),
    vehicleList(V::RowRpm,         "LabelRpm",             "Tipo di segnale Giri",                 "ComboBoxRpm",        &SpeedSignal,    SpeedSignalEntries),
    vehicleList(V::RowCambio,      "LabelCambio",          "Tipo di Cambio Benzina - Gas",         "ComboBoxCambio",     &ChangeOverType, ChangeOverEntries),
    {V::RowGiriCambio, "LabelGiriCambio",    "Numero di giri per il passaggio benzina - gas", VehicleCaption, "EditGiriCambio", RowKind::Edit, &ChangeOverSpeed},
    // Its caption comes from the change-over handler, not from its name.
    {V::RowSovrappos,  "LabelSovrappos",     "Tempo sovrapposizione carburanti",              0,              "EditSovrappos",  RowKind::Edit, &FuelOverlap},
    // The sensor type and its thresholds are written by the window itself.
    vehicleList(V::RowSensore,     "LabelSensore",         "Tipo di sensore Livello GAS",          "ComboBoxSensore",    nullptr,         SensorEntries),
    vehicleList(V::RowTps,         "LabelTps",             "Tipo di TPS",                          "ComboBoxTps",        &TpsType,        TpsEntries),
    vehicleList(V::RowLambda,      "LabelLambda",          "Tipo Sonda Lambda",                    "ComboBoxLambda",     &LambdaType,     LambdaEntries),
    {V::RowRitardo,    "LabelRitardoLambda", "Ritardo lettura sonda Lambda (Open - Loop)",    VehicleCaption, "EditRitardo",    RowKind::Edit, &LambdaDelay},
    // So are the four emulation values.
    vehicleList(V::RowEmulazione,  "LabelEmulazione",      "Tipo di emulazione sonda Lambda",      "ComboBoxEmulazione", nullptr,         EmulationEntries),
    vehicleList(V::RowGialli,      "LabelGialli",          "Utilizzo fili gialli",                 "ComboBoxGialli",     &YellowWires,    YellowWireEntries),
    vehicleList(V::RowCommutatore, "LabelTipoCommutatore", "Tipo di commutatore",                  "ComboCommutatore",   &SwitchType,     SwitchEntries),
};
// clang-format on
static_assert(std::size(VehicleRows) == V::RowTotal, "one vehicle row per Row");
// Together with the size check, this makes VehicleRows[r].row == r for every r below V::RowTotal.
static_assert(inRowOrder(VehicleRows), "vehicle rows in Row order");

constexpr int OptionalCaption = 60;

// Edit row of the optional window; the list fields are left to Row's defaults.
constexpr Row optionalEdit(int row, const char* caption, const char* text, const char* control,
                           const Value* value)
{
    return {row, caption, text, OptionalCaption, control, RowKind::Edit, value};
}
// Check rows carry no Value: valueRowOf skips them, and their state is read and written through
// the matching OptionBox.
constexpr Row optionalBox(int row, const char* caption, const char* text, const char* control)
{
    return {row, caption, text, OptionalCaption, control, RowKind::Check, nullptr};
}

using O = OptionalWindowRows;
// clang-format off
constexpr Row OptionalRows[] = {
    optionalEdit(O::RowTCambio,       "LabelTempCambio",      "Temperatura minima per il cambio",                   "EditTCambio",      &ChangeOverTemperature),
    optionalEdit(O::RowTPartenzaGas,  "LabelTempPartenzaGas", "Temperatura motore per partenza a gas",              "EditTPartenzaGas", &StartOnGasTemperature),
    optionalBox( O::RowAbilFuoriGiri, "LabelAbilFuoriGiri",   "Opzione ritorno a benzina in fuori giri",            "CheckFuoriGiri"),
    optionalEdit(O::RowFuoriGiri,     "LabelFuoriGiri",       "Soglia di intervento del fuori giri",                "EditFuoriGiri",    &OverRevThreshold),
    optionalBox( O::RowRientro,       "LabelRientro",         "Ritorno automatico a benzina con basso livello gas", "CheckRientro"),
    optionalEdit(O::RowLivello,       "LabelLivRientro",      "Livello gas per ritorno a benzina",                  "EditLivello",      &ReturnLevel),
    optionalBox( O::RowDefFisso,      "LabelDefFisso",        "Opzione default fisso",                              "CheckDefault"),
    optionalEdit(O::RowDefault,       "LabelPosDefault",      "Valore di default",                                  "EditDefault",      &DefaultPosition),
    optionalEdit(O::RowMaxApMin,      "LabelMaxApMin",        "Passi in apertura al minimo oltre default",          "EditMaxApMin",     &IdleOpeningSteps),
    optionalEdit(O::RowMinApMin,      "LabelMinApMin",        "Passi in chiusura al minimo sotto default",          "EditMinApMin",     &IdleClosingSteps),
    optionalEdit(O::RowMaxApFMin,     "LabelMaxApFMin",       "Passi in apertura fuori minimo oltre default",       "EditMaxApFMin",    &OffIdleOpeningSteps),
    optionalEdit(O::RowMinApFMin,     "LabelMinApFMin",       "Passi in chiusura fuori minimo sotto default",       "EditMinApFMin",    &OffIdleClosingSteps),
    optionalBox( O::RowAffondata,     "LabelAffondata",       "Opzione Salto attuatore in Affondata",               "CheckAffondata"),
    optionalEdit(O::RowPosAffondata,  "LabelPosAffondata",    "Posizione attuatore in affondata",                   "EditAffondata",    &KickDownPosition),
    optionalEdit(O::RowTpsAffondata,  "LabelTpsAffondata",    "Valore del Tps per affondata",                       "EditTpsAffondata", &KickDownTps),
    optionalEdit(O::RowIstBosch,      "LabelIstBosch",        "Isteresi Bosch",                                     "EditIstBosch",     &BoschHysteresis),
    optionalEdit(O::RowIstMin,        "LabelIstMin",          "Isteresi al minimo",                                 "EditIstMin",       &IdleHysteresis),
    optionalBox( O::RowOpCutOff,      "LabelOpCutOff",        "Opzione CutOff",                                     "CheckCutOff"),
    optionalEdit(O::RowGiriCutOff,    "LabelGiriCutOff",      "Giri termine CutOff",                                "EditCutOff",       &CutOffSpeed),
    optionalEdit(O::RowPosCutOff,     "LabelPosCutOff",       "Posizione attuatore in CutOff",                      "EditPosCutOff",    &CutOffPosition),
};
// clang-format on
static_assert(std::size(OptionalRows) == O::RowTotal, "one optional row per Row");
static_assert(inRowOrder(OptionalRows), "optional rows in Row order");

// First row of each page of the optional window, in page order; the assert ties the count to
// O::PageTotal.
constexpr int OptionalPageStarts[] = {O::RowTCambio, O::RowDefFisso, O::RowIstBosch,
                                      O::RowOpCutOff};
static_assert(std::size(OptionalPageStarts) == O::PageTotal, "one start per optional page");

constexpr int SoftwareCaption = 60;

// Every caption of the window comes from the dictionary.
constexpr Row softwareEdit(int row, const char* caption, const char* text, const char* control,
                           const Value* value)
{
    // Same shape as optionalEdit with the software window's caption number.
    return {row, caption, text, SoftwareCaption, control, RowKind::Edit, value};
}
constexpr Row softwareBox(int row, const char* caption, const char* text, const char* control)
{
    // Check row with no Value, like optionalBox.
    return {row, caption, text, SoftwareCaption, control, RowKind::Check, nullptr};
}

// The band entries are rebuilt by the window with the system's separator.
constexpr ListEntry BandEntries[] = {{nullptr, "25%"}, {nullptr, "12,5%"}, {nullptr, "6%"},
                                     {nullptr, "3%"},  {nullptr, "1,5%"},  {nullptr, "0,75%"}};

using S = SoftwareWindowRows;
// clang-format off
constexpr Row SoftwareRows[] = {
    softwareEdit(S::RowLambdaMin,       "LabelLambdaMinimo",      "Riferimento lambda al minimo",                          "EditLambdaMin",       &IdleLambdaReference),
    softwareEdit(S::RowPassiAp,         "LabelTAperturaMin",      "Tempo tra passi in apertura al minimo",                 "EditPassiAp",         &IdleOpeningTime),
    softwareEdit(S::RowPassiCh,         "LabelTChiusuraMin",      "Tempo tra passi in chiusura al minimo",                 "EditPassiCh",         &IdleClosingTime),
    softwareEdit(S::RowMaxApMin,        "LabelMaxApMin",          "Passi in apertura al minimo oltre default",             "EditMaxApMin",        &IdleOpeningSteps),
    softwareEdit(S::RowMinApMin,        "LabelMinApMin",          "Passi in chiusura al minimo sotto default",             "EditMinApMin",        &IdleClosingSteps),
    softwareBox( S::RowAttMin,          "LabelOpAttMin",          "Opzione attuatore in entrata al minimo",                "CheckAttMin"),
    softwareEdit(S::RowPosAttMin,       "LabelPosAttMin",         "Posizione attuatore in entrata al minimo (def +/-)",    "EditPosAttMin",       &IdleEntryPosition),
    softwareEdit(S::RowAttSondaFredda,  "LabelAttSondaFredda",    "Posizione attuatore a sonda fredda (def. +/-)",         "EditAttSondaFredda",  &ColdProbePosition),
    softwareBox( S::RowBloccoTps,       "LabelBloccoTps",         "Opzione minimo TPS fisso",                              "CheckBloccoTps"),
    softwareEdit(S::RowTpsBloccato,     "LabelValoreTpsBloccato", "Valore del tps",                                        "EditTpsBloccato",     &FixedIdleTps),
    softwareEdit(S::RowIstMin,          "LabelIstMin",            "Isteresi minimo TPS",                                   "EditIstMin",          &IdleHysteresis),
    softwareEdit(S::RowIstBosch,        "LabelIstBosch",          "Isteresi Mono Bosch",                                   "EditIstBosch",        &BoschHysteresis),
    softwareEdit(S::RowLambdaCrociera,  "LabelLambdaCrociera",    "Riferimento sonda lambda in crociera",                  "EditLambdaCrociera",  &CruiseLambdaReference),
    softwareEdit(S::RowTPassiAp,        "LabelTApertura",         "Tempo tra passi in apertura in crociera",               "EditTPassiAp",        &CruiseOpeningTime),
    softwareEdit(S::RowTPassiCh,        "LabelTChiusura",         "Tempo tra passi in chiusura in crociera",               "EditTPassiCh",        &CruiseClosingTime),
    softwareEdit(S::RowInvIngr,         "LabelInvIngr",           "Numero passi a ingrassare al primo magro",              "EditInvIngr",         &LeanCorrectionSteps),
    softwareEdit(S::RowInvSmagr,        "LabelInvSmagr",          "Numero passi a smagrire al primo grasso",               "EditInvSmagr",        &RichCorrectionSteps),
    softwareEdit(S::RowMaxApFMin,       "LabelMaxApFMin",         "Passi in apertura fuori minimo oltre default",          "EditMaxApFMin",       &OffIdleOpeningSteps),
    softwareEdit(S::RowMinApFMin,       "LabelMinApFMin",         "Passi in chiusura fuori minimo sotto default",          "EditMinApFMin",       &OffIdleClosingSteps),
    softwareBox( S::RowAttEscoMin,      "LabelOpAttEscoMin",      "Opzione attuatore in uscita dal minimo",                "CheckAttEscoMin"),
    softwareEdit(S::RowPosAttEscoMin,   "LabelAttEscoMin",        "Posizione quando esco dal minimo (def +/-)",            "EditAttEscoMin",      &IdleExitPosition),
    softwareBox( S::RowApTps,           "LabelApTps",             "Opzione apertura limitata con TPS appena fuori minimo", "CheckApTps"),
    softwareEdit(S::RowPassiApTps,      "LabelPassiApTps",        "Passi apertura appena fuori minimo",                    "EditPassiApTps",      &LimitedOpeningSteps),
    softwareBox( S::RowSbanaNormal,     "LabelSbanaNormale",      "Max potenza come minimo/fuori minimo",                  "CheckSbanaNormal"),
    softwareEdit(S::RowTpsFascia,       "LabelTpsFasciaAppr",     "Valore Tps iniziale fascia di apprendimento",           "EditTpsFascia",       &LearningTps),
    softwareEdit(S::RowTpsPotenza,      "LabelTpsPotenza",        "Valore Tps per inizio potenza",                         "EditTpsPotenza",      &FullPowerTps),
    softwareEdit(S::RowGiriPotenza,     "LabelGiriPotenza",       "Riferimento giri per inizio potenza",                   "EditGiriPotenza",     &FullPowerSpeed),
    softwareEdit(S::RowTPassiApPotenza, "LabelTAperturaPotenza",  "Tempo tra passi in apertura in max potenza",            "EditTPassiApPotenza", &FullPowerOpeningTime),
    softwareEdit(S::RowTPassiChPotenza, "LabelTChiusuraPotenza",  "Tempo tra passi in chiusura in max potenza",            "EditTPassiChPotenza", &FullPowerClosingTime),
    softwareEdit(S::RowTPassiSgolfa,    "LabelTSgolfaPotenza",    "Tempo tra passi sgolfamento in max potenza",            "EditTPassiSgolfa",    &FullPowerUnfloodTime),
    softwareBox( S::RowOpenLoop,        "LabelOpenLoop",          "Opzione Open Loop in max potenza",                      "CheckOpenLoop"),
    softwareEdit(S::RowAttOpenLoop,     "LabelAttOpenLoop",       "Posizione attuatore in Open Loop",                      "EditAttOpenLoop",     &OpenLoopPosition),
    softwareBox( S::RowIngrassa,        "LabelIngrassa",          "Opzione ingrassa in giusto",                            "CheckIngrassa"),
    softwareEdit(S::RowOffsetLambda,    "LabelOffsetLambda",      "Offset riferimento Lambda (per sonda 0,8-1,6V)",        "EditOffsetLambda",    &LambdaOffset),
    {S::RowFasciaDec, "LabelFasciaDec", "Larghezza fascia per decelerazione", SoftwareCaption, "ComboFasciaDec", RowKind::List, &DecelerationBand, BandEntries, int(std::size(BandEntries)), 0},
    softwareEdit(S::RowTempoDec,        "LabelTempoDec",          "Tempo per uscire dalla decelerazione",                  "EditTempoDec",        &DecelerationTime),
};
// clang-format on
static_assert(std::size(SoftwareRows) == S::RowTotal, "one software row per Row");
static_assert(inRowOrder(SoftwareRows), "software rows in Row order");

// First row of each page of the software window, in page order.
constexpr int SoftwarePageStarts[] = {S::RowLambdaMin, S::RowLambdaCrociera, S::RowSbanaNormal,
                                      S::RowIngrassa};
static_assert(std::size(SoftwarePageStarts) == S::PageTotal, "one start per software page");

// ---------------------------------------------------------------------------
// The option boxes. Each reads the store's shown value of its identifier.

template <int Id> double shown(const ConfCar& store)
{
    // Reads the store's shown value for a compile-time identifier; the lambdas below capture
    // nothing, which lets them initialise the constexpr OptionBox tables.
    return store.ShownValue(Id);
}

// Each entry holds the check row, the row it switches, the identifier holding the state, a reader
// saying whether the box is ticked and, for some, a writer giving the value to store for a tick.
// The kick-down reader takes the store's slot for KickDownTps rather than its shown value.
constexpr OptionBox OptionalOptions[] = {
    {O::RowAbilFuoriGiri, O::RowFuoriGiri, Id::OverRevThreshold,
     [](const ConfCar& store) { return overRevOn(shown<Id::OverRevThreshold>(store)); },
     [](bool ticked, const ConfCar&) { return overRevValue(ticked); }},
    {O::RowRientro, O::RowLivello, Id::ReturnLevel,
     [](const ConfCar& store) {
         // The low-level return's meaning depends on the sensor's orientation, so the store is
         // asked whether the level is inverted both when reading the box and when writing it.
         return lowLevelOn(shown<Id::ReturnLevel>(store), store.LevelInverted());
     },
     [](bool ticked, const ConfCar& store) {
         // The writer gets the same inversion flag, so a tick yields a value matching the current
         // orientation.
         return lowLevelValue(ticked, store.LevelInverted());
     }},
    {O::RowDefFisso, O::RowDefault, Id::FixedDefaultOption,
     [](const ConfCar& store) { return flagOn(shown<Id::FixedDefaultOption>(store)); }},
    {O::RowAffondata, O::RowTpsAffondata, Id::KickDownTps,
     [](const ConfCar& store) { return kickDownOn(*store.SlotOf(Id::KickDownTps)); }},
    {O::RowOpCutOff, O::RowPosCutOff, Id::CutOffSpeed,
     [](const ConfCar& store) { return cutOffOn(shown<Id::CutOffSpeed>(store)); }},
};

// The full-power and enrich boxes name themselves as the switched row, as they switch no separate
// edit. Both position boxes share idlePositionValue, told apart by IdleEntryTicked and
// IdleExitTicked.
constexpr OptionBox SoftwareOptions[] = {
    {S::RowAttMin, S::RowPosAttMin, Id::IdleEntryPosition,
     [](const ConfCar& store) { return idlePositionOn(shown<Id::IdleEntryPosition>(store)); },
     [](bool ticked, const ConfCar&) { return idlePositionValue(ticked, IdleEntryTicked); }},
    {S::RowBloccoTps, S::RowTpsBloccato, Id::FixedIdleTpsOption,
     [](const ConfCar& store) { return flagOn(shown<Id::FixedIdleTpsOption>(store)); }},
    {S::RowAttEscoMin, S::RowPosAttEscoMin, Id::IdleExitPosition,
     [](const ConfCar& store) { return idlePositionOn(shown<Id::IdleExitPosition>(store)); },
     [](bool ticked, const ConfCar&) { return idlePositionValue(ticked, IdleExitTicked); }},
    {S::RowApTps, S::RowPassiApTps, Id::JustOffIdleSteps,
     [](const ConfCar& store) { return limitedOpeningOn(shown<Id::JustOffIdleSteps>(store)); }},
    {S::RowSbanaNormal, S::RowSbanaNormal, Id::FullPowerMode,
     [](const ConfCar& store) { return fullPowerOn(shown<Id::FullPowerMode>(store)); },
     [](bool ticked, const ConfCar&) { return fullPowerValue(ticked); }},
    {S::RowOpenLoop, S::RowAttOpenLoop, Id::OpenLoopPosition,
     [](const ConfCar& store) { return openLoopOn(shown<Id::OpenLoopPosition>(store)); }},
    {S::RowIngrassa, S::RowIngrassa, Id::EnrichOption,
     [](const ConfCar& store) { return flagOn(shown<Id::EnrichOption>(store)); },
     [](bool ticked, const ConfCar&) { return flagValue(ticked); }},
};

// Indexed by int(WindowName), so the order here must match that enumeration; the vehicle window
// has no option boxes and no pages.
const Window Windows[] = {
    {VehicleRows, V::RowTotal, nullptr, 0, nullptr, 0},
    {OptionalRows, O::RowTotal, OptionalOptions, int(std::size(OptionalOptions)),
     OptionalPageStarts, O::PageTotal},
    {SoftwareRows, S::RowTotal, SoftwareOptions, int(std::size(SoftwareOptions)),
     SoftwarePageStarts, S::PageTotal},
};

// Equal but for the last bits of a double: a shown value computed from a
// count against the multiple of a step.
bool nearlyEqual(double a, double b, double step)
{
    // The tolerance scales with the step: for a step of 0.01 two doubles within 1e-11 count as
    // equal, and a step of 0 lets only exact equality pass.
    return std::fabs(a - b) <= step * 1e-9;
}

} // namespace

const Window& window(WindowName name)
{
    // No bounds check: name must be one of the three windows.
    return Windows[int(name)];
}

const Row* valueRowOf(int id, int index)
{
    // Searches windows in AllWindows order and each window's rows in table order, returning the
    // first row whose Value matches both identifier and index; for a shared Value that is the row
    // in the earlier window. Returns nullptr when nothing matches.
    for (WindowName name : AllWindows) {
        const Window& rows = window(name);
        for (int row = 0; row < rows.rowCount; ++row) {
            const Value* value = rows.rows[row].value;
            if (value && value->id == id && value->index == index)
                return &rows.rows[row];
        }
    }
    return nullptr;
}

const OptionBox* optionOf(int id, const Row** boxRow)
{
    // Finds the first option box whose state identifier is id. When boxRow is not null it receives
    // the check row, indexed directly by box as the row-order asserts allow; it is left untouched
    // when nothing matches.
    for (WindowName name : AllWindows) {
        const Window& rows = window(name);
        for (int option = 0; option < rows.optionCount; ++option) {
            if (rows.options[option].id != id)
                continue;
            if (boxRow)
                *boxRow = &rows.rows[rows.options[option].box];
            return &rows.options[option];
        }
    }
    return nullptr;
}

bool optionOn(const OptionBox& option, const ConfCar& store)
{
    // Forwards to the box's reader, which takes what it needs from the store.
    return option.on(store);
}

Range rangeOf(const Value& value, const ConfCar& store)
{
    // A Value with a rangeOf function, such as ReturnLevel or KickDownTps, takes its bounds from
    // the store at each call; every other Value uses its fixed minimum and maximum.
    return value.rangeOf ? value.rangeOf(store) : Range{value.minimum, value.maximum};
}

// Step of the number the store holds, chosen from the parameter table's kind for the identifier:
// Rpm kinds give 100, the volt kinds 0.01. Identifiers the table does not know, and kinds not
// listed, give 1.
double heldStep(int id)
{
    using ParameterTable::Kind;
    if (!ParameterTable::isIdentifier(id))
        return 1;
    switch (ParameterTable::row(id).kind) {
    case Kind::Rpm:
        return 100;
    case Kind::Volt:
    case Kind::Volt2:
    case Kind::TpsVolt:
    case Kind::TpsVoltElement:
        return 0.01;
    case Kind::Times20:
        return 20;
    case Kind::Times5:
        return 5;
    case Kind::TimesTwoHundredths:
        return 0.02;
    default:
        return 1;
    }
}

int decimalsOf(int id)
{
    // Two decimals for any held step below 1, otherwise none: 0.02 gives 2, while 5, 20 and 100
    // give 0.
    return heldStep(id) < 1 ? 2 : 0;
}

// ConfCar::Missing and non-finite numbers pass through unrounded. Otherwise the number is decoded
// from sign-magnitude when the Value asks for it, rounded to the held step, then to the row's
// step. With a held step of 0.01 and a row step of 0.02, 1.23 stays 1.23 because snapping would
// move it by 0.01.
double shownValue(const Value& value, double stored, EditorRules::Ties ties)
{
    if (stored == ConfCar::Missing || !std::isfinite(stored))
        return stored;
    const double signedValue = value.signMagnitude ? EditorOptions::signedShown(stored) : stored;
    const double held = EditorRules::roundToStep(signedValue, heldStep(value.id), ties);
    const double onStep = EditorRules::roundToStep(held, value.step, ties);
    // Snapping tidies the last bits of a value already on the row's grid, without hiding a held
    // value that the row's step cannot express.
    return nearlyEqual(onStep, held, value.step) ? onStep : held;
}

double shownValue(int id, int index, double stored, EditorRules::Ties ties)
{
    // For an identifier with no row only the held step applies, with no sign-magnitude decoding.
    if (const Row* row = valueRowOf(id, index))
        return shownValue(*row->value, stored, ties);
    if (stored == ConfCar::Missing || !std::isfinite(stored))
        return stored;
    return EditorRules::roundToStep(stored, heldStep(id), ties);
}

double shownValue(int id, int index, const ConfCar& store)
{
    // Reads the store's shown value for the element and presents it with the default tie rule.
    return shownValue(id, index, store.ShownValue(id, index));
}

bool onGrid(const Value& value, double shown)
{
    // Non-finite numbers count as on the grid, so they are never reported as off-step.
    if (!std::isfinite(shown))
        return true;
    // Rounds with ties up and compares within the step's tolerance: with a step of 5, 10 is on the
    // grid and 12 is not.
    const double rounded = EditorRules::roundToStep(shown, value.step, EditorRules::Ties::Up);
    return nearlyEqual(rounded, shown, value.step);
}

// Turns a typed number into the value to send. Taken stays as constructed for non-finite input, a
// row with no Value, a magnitude over 127, or a value the store cannot hold; a range miss sets
// OutOfRange with the range filled in. Only a successful CanHold sets Sent. limitsOff skips the
// range test but not the store's check.
Taken rawFor(const Row& row, double typed, const ConfCar& store, bool limitsOff)
{
    Taken taken;
    if (!std::isfinite(typed) || !row.value)
        return taken;
    const Value& value = *row.value;
    // Only an edit has a range: a list takes any entry the store knows.
    if (row.kind == RowKind::Edit) {
        taken.range = rangeOf(value, store);
        // The range is tested on the typed number before rounding: with range 15..40 and step 1,
        // 40.4 is refused although it would round to 40.
        if (!limitsOff && (typed < taken.range.minimum || typed > taken.range.maximum)) {
            taken.outcome = Taken::OutOfRange;
            return taken;
        }
    }
    // Ties go up: 1250 typed on a row with step 100 is sent as 1300.
    taken.value = EditorRules::roundToStep(typed, value.step, EditorRules::Ties::Up);
    // onRowGrid keeps the rounded, still signed number, so it can be compared with what the store
    // shows back after value is encoded below.
    taken.onRowGrid = taken.value;
    if (value.signMagnitude) {
        // Seven bits of magnitude, whatever the row's range.
        if (std::fabs(taken.value) > 127)
            return taken;
        taken.value = EditorOptions::signedStored(taken.value);
    }
    // CanHold is asked about the encoded number, the one that would actually be stored.
    if (store.CanHold(value.id, value.index, taken.value))
        taken.outcome = Taken::Sent;
    return taken;
}

Taken rawFor(int id, int index, double typed, const ConfCar& store, bool limitsOff)
{
    // An identifier with no row falls back to the held step, with no range test or sign handling,
    // so taken.range stays as constructed.
    if (const Row* row = valueRowOf(id, index))
        return rawFor(*row, typed, store, limitsOff);
    Taken taken;
    if (!std::isfinite(typed))
        return taken;
    taken.value = EditorRules::roundToStep(typed, heldStep(id), EditorRules::Ties::Up);
    taken.onRowGrid = taken.value;
    if (store.CanHold(id, index, taken.value))
        taken.outcome = Taken::Sent;
    return taken;
}

EnterNotice noticeAfterEnter(const Taken& taken, double shownAfter, bool refused)
{
    // Any outcome but Sent, including a store refusal, is reported as out of range, with the range
    // rawFor found; for a list row or an identifier with no row that range is the one Taken was
    // built with.
    EnterNotice notice;
    if (taken.outcome != Taken::Sent) {
        notice.kind = EnterNotice::OutOfRange;
        notice.range = taken.range;
        return notice;
    }
    // Steps are 0.01 at the finest: anything closer is the same number.
    constexpr double Tolerance = 1e-6;
    // A refused send or a ConfCar::Missing reading gives no HeldAs notice; otherwise a shown value
    // more than 1e-6 from the sent grid value is reported, for example 1300 sent but 1200 shown
    // back.
    if (!refused && shownAfter != ConfCar::Missing &&
        std::fabs(shownAfter - taken.onRowGrid) > Tolerance) {
        notice.kind = EnterNotice::HeldAs;
        notice.held = shownAfter;
    }
    return notice;
}

} // namespace EditorRows
