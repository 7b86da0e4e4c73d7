#pragma once

#include "EditorOptions.h"
#include "EditorRules.h"

class ConfCar;

// The rows of the three configuration windows, as data: what each row shows,
// how it rounds and limits a value, and which option box governs it. The
// windows build themselves from these tables; the difference report and
// miravo-cli read the same tables, so that a value reads and is taken the
// same way everywhere.

// The rows of each window, in screen order. The windows inherit these, so
// that TFormConfOpt::RowFuoriGiri names the row.
struct VehicleWindowRows
{
    enum Row
    {
        RowCilindri,
        RowRpm,
        RowCambio,
        RowGiriCambio,
        RowSovrappos,
        RowSensore,
        RowTps,
        RowLambda,
        RowRitardo,
        RowEmulazione,
        RowGialli,
        RowCommutatore,
        RowTotal
    };
};

struct OptionalWindowRows
{
    enum Row
    {
        RowTCambio,
        RowTPartenzaGas,
        RowAbilFuoriGiri,
        RowFuoriGiri,
        RowRientro,
        RowLivello,
        RowDefFisso,
        RowDefault,
        RowMaxApMin,
        RowMinApMin,
        RowMaxApFMin,
        RowMinApFMin,
        RowAffondata,
        RowPosAffondata,
        RowTpsAffondata,
        RowIstBosch,
        RowIstMin,
        RowOpCutOff,
        RowGiriCutOff,
        RowPosCutOff,
        RowTotal
    };
    enum Page
    {
        PageCambio,
        PageAttuatore,
        PageTps,
        PageCutOff,
        PageTotal
    };
};

struct SoftwareWindowRows
{
    enum Row
    {
        RowLambdaMin,
        RowPassiAp,
        RowPassiCh,
        RowMaxApMin,
        RowMinApMin,
        RowAttMin,
        RowPosAttMin,
        RowAttSondaFredda,
        RowBloccoTps,
        RowTpsBloccato,
        RowIstMin,
        RowIstBosch,
        RowLambdaCrociera,
        RowTPassiAp,
        RowTPassiCh,
        RowInvIngr,
        RowInvSmagr,
        RowMaxApFMin,
        RowMinApFMin,
        RowAttEscoMin,
        RowPosAttEscoMin,
        RowApTps,
        RowPassiApTps,
        RowSbanaNormal,
        RowTpsFascia,
        RowTpsPotenza,
        RowGiriPotenza,
        RowTPassiApPotenza,
        RowTPassiChPotenza,
        RowTPassiSgolfa,
        RowOpenLoop,
        RowAttOpenLoop,
        RowIngrassa,
        RowOffsetLambda,
        RowFasciaDec,
        RowTempoDec,
        RowTotal
    };
    enum Page
    {
        PageMinimo,
        PageCrociera,
        PageMaxPotenza,
        PageAltre,
        PageTotal
    };
};

namespace EditorRows {

using EditorOptions::Range;

enum class RowKind
{
    Edit,
    List,
    Check
};

enum class Unit
{
    None,
    Volt,     // "UnitaVolt"
    Giri,     // "UnitaGiri"
    Secondi,  // "UnitaSecondi"
    MilliSec, // "UnitaMilliSec"
    Gradi,    // "UnitaGradi"
    Passi     // "UnitaPassi"
};

// The dictionary key of a unit text; null for none.
const char* unitKey(Unit unit);
// The unit's text while the dictionary gives none.
const char* unitDesignText(Unit unit);
constexpr int UnitTextLength = 5;

// One entry of a drop-down list: its dictionary key (null: the design text
// stays) and its design text.
struct ListEntry
{
    const char* key;
    const char* text;
};

// How one value (an identifier, or one element of an array) is shown and
// taken. There is one of these per value, whichever windows show it.
struct Value
{
    int id;
    int index; // -1, or the element of an array identifier
    double minimum;
    double maximum;
    double step; // the grid a value is rounded to; above 0
    Unit unit = Unit::None;
    // The ECU keeps the value as sign and magnitude in one byte (bit 7 set:
    // negative): 133 shows as -5.
    bool signMagnitude = false;
    // A range that depends on the configuration (a mirrored sensor); null:
    // minimum to maximum.
    Range (*rangeOf)(const ConfCar& store) = nullptr;
};

// One row of a window.
struct Row
{
    int row;                // its Row enum, which must equal its place in the table
    const char* caption;    // the caption label's object name and dictionary key
    const char* designText; // the caption's design text
    int captionLength;      // dictionary length; 0: the caption keeps its design text
    const char* control;    // the input control's object name
    RowKind kind;
    const Value* value;                 // null: an option box, or a list its window fills itself
    const ListEntry* entries = nullptr; // list rows
    int entryCount = 0;
    int entryLength = 0; // dictionary length of the entries
};

// An option box: the function it switches, the rows after it that it shows
// while it is ticked (up to lastRow), and how the stored value tells it on.
struct OptionBox
{
    int box;
    int lastRow;
    int id;
    bool (*on)(const ConfCar& store);
    // What ticking or clearing the box writes to its identifier; a ticked
    // box shows it in the row after it, if it governs one. Null: the window
    // handles the box itself (it writes more than one value, or shows the
    // store's).
    double (*written)(bool ticked, const ConfCar& store) = nullptr;
};

enum class WindowName
{
    Vehicle,
    Optional,
    Software
};
constexpr WindowName AllWindows[] = {WindowName::Vehicle, WindowName::Optional,
                                     WindowName::Software};

struct Window
{
    const Row* rows;
    int rowCount;
    const OptionBox* options;
    int optionCount;
    const int* pageStarts; // the first row of each page; none for an untabbed window
    int pageCount;
};
const Window& window(WindowName name);

// The row that shows a value: never an option box. Where two windows show
// the same value they share its Value; this is the first such row (vehicle,
// optional, software). Null when no window shows it.
const Row* valueRowOf(int id, int index);
// The option box that switches an identifier's function (a value row's or a
// flag's), and its row; null when none does.
const OptionBox* optionOf(int id, const Row** boxRow = nullptr);
bool optionOn(const OptionBox& option, const ConfCar& store);

// The range a value row takes with the store's configuration.
Range rangeOf(const Value& value, const ConfCar& store);

// The steps the store's shown value of an identifier moves in: 100 rpm for
// engine speeds, 0.01 V for voltages, whole degrees for temperatures, and
// so on. A value is shown to this precision at least.
double heldStep(int id);
// The decimals a value of the identifier is written with (0 or 2).
int decimalsOf(int id);

// A store's shown value (GetParameter, GetElement, ShownValue) as the
// editors show it: sign and magnitude as a signed number, then on its row's
// grid. A value off the row's grid (a coarser step than the ECU's own) is
// shown as the ECU holds it, so that nothing claims a value the ECU does not
// have. 800000 (no value) stays as it is.
double shownValue(const Value& value, double stored,
                  EditorRules::Ties ties = EditorRules::Ties::Up);
double shownValue(int id, int index, double stored, EditorRules::Ties ties = EditorRules::Ties::Up);
double shownValue(int id, int index, const ConfCar& store);
// Whether a shown number lies on the value's grid.
bool onGrid(const Value& value, double shown);

// What becomes of a number typed for a value, as the editors take it.
struct Taken
{
    enum Outcome
    {
        Sent,       // value is what goes to the store (SetParameter, SetElement)
        OutOfRange, // outside the row's range (range says which)
        CannotHold  // the ECU cannot hold it
    };
    Outcome outcome = CannotHold;
    double value = 0;
    Range range{0, 0};
    // The typed number on the row's grid, as the row shows it (value is what
    // the store takes, which may be coded).
    double onRowGrid = 0;
};

// What an Enter tells beside the field once the store answered: nothing, a
// number outside what the row (or the ECU) takes, with the row's range, or
// a value the ECU keeps on a coarser grid than the row's, as it holds it.
struct EnterNotice
{
    enum Kind
    {
        None,
        OutOfRange,
        HeldAs
    };
    Kind kind = None;
    Range range{0, 0};
    double held = 0;
};
// taken: what the row made of the typed number; shownAfter: the value the
// row shows once the store took it (read back); refused: the ECU did not
// take it, which is told on its own.
EnterNotice noticeAfterEnter(const Taken& taken, double shownAfter, bool refused);
// The row's range (unless limitsOff), its step (ties up), sign and
// magnitude, and what the store can hold. A value no row shows goes onto
// the store's own steps.
Taken rawFor(const Row& row, double typed, const ConfCar& store, bool limitsOff = false);
Taken rawFor(int id, int index, double typed, const ConfCar& store, bool limitsOff = false);

} // namespace EditorRows
