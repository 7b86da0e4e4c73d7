#include "EditorRows.h"

#include "ConfCar.h"
#include "ParameterTable.h"

#include <cmath>
#include <iterator>

namespace EditorRows {

using namespace EditorOptions;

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

// ---------------------------------------------------------------------------
// The values. A value shown by two windows is one entry here.

// A value chosen from a list: the store takes the entry's position.
constexpr Value choice(int id)
{
    return {id, -1, 0, 0, 1};
}
// An actuator step count or position as stored.
constexpr Value steps(int id)
{
    return {id, -1, 0, 255, 1};
}
// A time between actuator steps.
constexpr Value stepTime(int id)
{
    return {id, -1, 5, 255, 1, Unit::MilliSec};
}
constexpr Value volts(int id, int index = -1, double minimum = 0, double step = 0.01)
{
    return {id, index, minimum, 5, step, Unit::Volt};
}
constexpr Value signedPosition(int id)
{
    return {id, -1, -120, 120, 1, Unit::None, true};
}

// Vehicle configuration.
constexpr Value Cylinders = choice(2);
constexpr Value SpeedSignal = choice(64);
constexpr Value ChangeOverType = choice(63);
constexpr Value ChangeOverSpeed{56, -1, 0, 4000, 100, Unit::Giri};
constexpr Value FuelOverlap{54, -1, 0, 5, 0.02, Unit::Secondi};
constexpr Value TpsType = choice(3);
constexpr Value LambdaType = choice(4);
constexpr Value LambdaDelay{51, -1, 5, 1200, 5, Unit::Secondi};
constexpr Value YellowWires = choice(65);
constexpr Value SwitchType = choice(73);

// Optional configuration.
constexpr Value ChangeOverTemperature{58, -1, 15, 40, 1, Unit::Gradi};
constexpr Value StartOnGasTemperature{74, -1, 30, 80, 1, Unit::Gradi};
constexpr Value OverRevThreshold{62, -1, 4000, OverRevMaximum, 100, Unit::Giri};
// The level that switches the return off is never taken: the range follows
// the sensor's orientation.
constexpr Value ReturnLevel{66, -1, 1, 255, 1, Unit::None, false, lowLevelRange};
constexpr Value DefaultPosition = steps(40);
constexpr Value IdleOpeningSteps = steps(31);
constexpr Value IdleClosingSteps = steps(32);
constexpr Value OffIdleOpeningSteps = steps(33);
constexpr Value OffIdleClosingSteps = steps(34);
constexpr Value KickDownPosition = steps(39);
// As the level: the TPS value that switches the jump off is never taken.
constexpr Value KickDownTps{38, -1, 0, 4.9, 0.1, Unit::Volt, false, kickDownRange};
// The software window's hundredths: one presentation for both windows.
constexpr Value BoschHysteresis = volts(23);
constexpr Value IdleHysteresis = volts(24);
constexpr Value CutOffSpeed{41, -1, 1300, CutOffLastOn, 100, Unit::Giri};
constexpr Value CutOffPosition = steps(42);

// Software configuration.
constexpr Value IdleLambdaReference = volts(27, 0);
constexpr Value IdleOpeningTime = stepTime(9);
constexpr Value IdleClosingTime = stepTime(10);
constexpr Value IdleEntryPosition = signedPosition(17);
constexpr Value ColdProbePosition = signedPosition(55);
constexpr Value FixedIdleTps = volts(25, 0, FixedIdleTpsMinimum);
constexpr Value CruiseLambdaReference = volts(28);
constexpr Value CruiseOpeningTime = stepTime(12);
constexpr Value CruiseClosingTime = stepTime(13);
constexpr Value LeanCorrectionSteps = steps(45);
constexpr Value RichCorrectionSteps = steps(44);
constexpr Value IdleExitPosition = signedPosition(18);
// 255 switches the limited opening off: the row never sends it.
constexpr Value LimitedOpeningSteps{19, -1, 0, 254, 1};
constexpr Value LearningTps = volts(25, 1);
constexpr Value FullPowerTps = volts(25, 2);
constexpr Value FullPowerSpeed{48, -1, 1000, 7000, 50, Unit::Giri};
constexpr Value FullPowerOpeningTime = stepTime(14);
constexpr Value FullPowerClosingTime = stepTime(15);
constexpr Value FullPowerUnfloodTime = stepTime(16);
// 0 switches the open loop off: the row never sends it.
constexpr Value OpenLoopPosition{43, -1, 1, 255, 1};
constexpr Value LambdaOffset = volts(30, -1, 0, 0.1);
constexpr Value DecelerationBand{70, -1, 0, 7, 1};
constexpr Value DecelerationTime{71, -1, 0, 4960, 160, Unit::MilliSec};

// ---------------------------------------------------------------------------
// The rows.

template <std::size_t N> constexpr bool inRowOrder(const Row (&rows)[N])
{
    for (std::size_t place = 0; place < N; ++place)
        if (rows[place].row != int(place))
            return false;
    return true;
}

constexpr int VehicleCaption = 50;
constexpr int VehicleEntry = 35;

template <std::size_t N>
constexpr Row vehicleList(int row, const char* caption, const char* text, const char* control,
                          const Value* value, const ListEntry (&entries)[N])
{
    return {row,           caption, text,    VehicleCaption, control,
            RowKind::List, value,   entries, int(N),         VehicleEntry};
}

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
static_assert(inRowOrder(VehicleRows), "vehicle rows in Row order");

constexpr int OptionalCaption = 60;

constexpr Row optionalEdit(int row, const char* caption, const char* text, const char* control,
                           const Value* value)
{
    return {row, caption, text, OptionalCaption, control, RowKind::Edit, value};
}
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

constexpr int OptionalPageStarts[] = {O::RowTCambio, O::RowDefFisso, O::RowIstBosch,
                                      O::RowOpCutOff};
static_assert(std::size(OptionalPageStarts) == O::PageTotal, "one start per optional page");

constexpr int SoftwareCaption = 60;

// Every caption of the window comes from the dictionary.
constexpr Row softwareEdit(int row, const char* caption, const char* text, const char* control,
                           const Value* value)
{
    return {row, caption, text, SoftwareCaption, control, RowKind::Edit, value};
}
constexpr Row softwareBox(int row, const char* caption, const char* text, const char* control)
{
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

constexpr int SoftwarePageStarts[] = {S::RowLambdaMin, S::RowLambdaCrociera, S::RowSbanaNormal,
                                      S::RowIngrassa};
static_assert(std::size(SoftwarePageStarts) == S::PageTotal, "one start per software page");

// ---------------------------------------------------------------------------
// The option boxes. Each reads the store's shown value of its identifier.

template <int Id> double shown(const ConfCar& store)
{
    return store.ShownValue(Id);
}

constexpr OptionBox OptionalOptions[] = {
    {O::RowAbilFuoriGiri, O::RowFuoriGiri, 62,
     [](const ConfCar& store) { return overRevOn(shown<62>(store)); }},
    {O::RowRientro, O::RowLivello, 66,
     [](const ConfCar& store) { return lowLevelOn(shown<66>(store), store.LevelInverted()); }},
    {O::RowDefFisso, O::RowDefault, 67,
     [](const ConfCar& store) { return flagOn(shown<67>(store)); }},
    {O::RowAffondata, O::RowTpsAffondata, 38,
     [](const ConfCar& store) { return kickDownOn(*store.SlotOf(38)); }},
    {O::RowOpCutOff, O::RowPosCutOff, 41,
     [](const ConfCar& store) { return cutOffOn(shown<41>(store)); }},
};

constexpr OptionBox SoftwareOptions[] = {
    {S::RowAttMin, S::RowPosAttMin, 17,
     [](const ConfCar& store) { return idlePositionOn(shown<17>(store)); }},
    {S::RowBloccoTps, S::RowTpsBloccato, 68,
     [](const ConfCar& store) { return flagOn(shown<68>(store)); }},
    {S::RowAttEscoMin, S::RowPosAttEscoMin, 18,
     [](const ConfCar& store) { return idlePositionOn(shown<18>(store)); }},
    {S::RowApTps, S::RowPassiApTps, 19,
     [](const ConfCar& store) { return limitedOpeningOn(shown<19>(store)); }},
    {S::RowSbanaNormal, S::RowSbanaNormal, 46,
     [](const ConfCar& store) { return fullPowerOn(shown<46>(store)); }},
    {S::RowOpenLoop, S::RowAttOpenLoop, 43,
     [](const ConfCar& store) { return openLoopOn(shown<43>(store)); }},
    {S::RowIngrassa, S::RowIngrassa, 69,
     [](const ConfCar& store) { return flagOn(shown<69>(store)); }},
};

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
    return std::fabs(a - b) <= step * 1e-9;
}

} // namespace

const Window& window(WindowName name)
{
    return Windows[int(name)];
}

const Row* valueRowOf(int id, int index)
{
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
    return option.on(store);
}

Range rangeOf(const Value& value, const ConfCar& store)
{
    return value.rangeOf ? value.rangeOf(store) : Range{value.minimum, value.maximum};
}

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
    return heldStep(id) < 1 ? 2 : 0;
}

double shownValue(const Value& value, double stored, EditorRules::Ties ties)
{
    if (stored == ConfCar::Missing || !std::isfinite(stored))
        return stored;
    const double signedValue = value.signMagnitude ? EditorOptions::signedShown(stored) : stored;
    const double held = EditorRules::roundToStep(signedValue, heldStep(value.id), ties);
    const double onStep = EditorRules::roundToStep(held, value.step, ties);
    return nearlyEqual(onStep, held, value.step) ? onStep : held;
}

double shownValue(int id, int index, double stored, EditorRules::Ties ties)
{
    if (const Row* row = valueRowOf(id, index))
        return shownValue(*row->value, stored, ties);
    if (stored == ConfCar::Missing || !std::isfinite(stored))
        return stored;
    return EditorRules::roundToStep(stored, heldStep(id), ties);
}

double shownValue(int id, int index, const ConfCar& store)
{
    return shownValue(id, index, store.ShownValue(id, index));
}

bool onGrid(const Value& value, double shown)
{
    if (!std::isfinite(shown))
        return true;
    const double rounded = EditorRules::roundToStep(shown, value.step, EditorRules::Ties::Up);
    return nearlyEqual(rounded, shown, value.step);
}

Taken rawFor(const Row& row, double typed, const ConfCar& store, bool limitsOff)
{
    Taken taken;
    if (!std::isfinite(typed) || !row.value)
        return taken;
    const Value& value = *row.value;
    // Only an edit has a range: a list takes any entry the store knows.
    if (row.kind == RowKind::Edit) {
        taken.range = rangeOf(value, store);
        if (!limitsOff && (typed < taken.range.minimum || typed > taken.range.maximum)) {
            taken.outcome = Taken::OutOfRange;
            return taken;
        }
    }
    taken.value = EditorRules::roundToStep(typed, value.step, EditorRules::Ties::Up);
    if (value.signMagnitude) {
        // Seven bits of magnitude, whatever the row's range.
        if (std::fabs(taken.value) > 127)
            return taken;
        taken.value = EditorOptions::signedStored(taken.value);
    }
    if (store.CanHold(value.id, value.index, taken.value))
        taken.outcome = Taken::Sent;
    return taken;
}

Taken rawFor(int id, int index, double typed, const ConfCar& store, bool limitsOff)
{
    if (const Row* row = valueRowOf(id, index))
        return rawFor(*row, typed, store, limitsOff);
    Taken taken;
    if (!std::isfinite(typed))
        return taken;
    taken.value = EditorRules::roundToStep(typed, heldStep(id), EditorRules::Ties::Up);
    if (store.CanHold(id, index, taken.value))
        taken.outcome = Taken::Sent;
    return taken;
}

} // namespace EditorRows
