/*
 * Turns small constant lists into one Row per identifier, plus tables of defaults and
 * descriptions. buildRows merges codes, kinds, cell positions, bit owners, choice lists and
 * read/write ranges into those rows. It runs once, on the first call to row, through a
 * function-local static. An identifier missing from a list keeps Row's defaults for that property:
 * its code equals the identifier, and it gets Kind::None and no cell. defaults and descriptionOf
 * serve their own tables independently of the rows.
 */
#include "ParameterTable.h"

#include "Temperature.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <utility>

namespace ParameterTable {
using std::size_t;
namespace {

// A Choice value's shown position indexes its list: position 0 of ignitionChoices is raw code 51.
constexpr int ignitionChoices[] = {51, 36, 37, 22, 24, 97, 50};
constexpr int tpsChoices[] = {0, 1, 4, 5, 2, 8};
constexpr int lambdaChoices[] = {0, 6, 10, 7, 11, 16};
constexpr int levelSensorChoices[] = {129, 2, 4, 131, 193, 66, 68, 195};
constexpr int changeOverChoices[] = {0, 1, 2, 4};

// The block's cells in order: each entry is an identifier and how many
// consecutive cells it owns. Identifier 0 marks the spare cell.
struct CellRun
{
    int id;
    int count;
};
// Cells are handed out cumulatively in this order. Identifiers 1, 2, 63, 62, 57, 58, 56, 54, 3 and
// 59 take cells 0 to 9, 60 takes cells 10 to 15, and 4 takes cell 16. The spare run sits at cell
// 32. All runs together add up to 71, which is CellCount.
constexpr CellRun cellOrder[] = {
    {1, 1},  {2, 1},  {63, 1}, {62, 1}, {57, 1}, {58, 1}, {56, 1}, {54, 1}, {3, 1},  {59, 1},
    {60, 6}, {4, 1},  {51, 1}, {5, 1},  {6, 1},  {7, 1},  {8, 1},  {66, 1}, {40, 1}, {39, 1},
    {38, 1}, {36, 1}, {35, 1}, {31, 1}, {32, 1}, {33, 1}, {34, 1}, {0, 1},  {41, 1}, {42, 1},
    {23, 1}, {24, 1}, {61, 6}, {9, 1},  {10, 1}, {17, 1}, {25, 3}, {27, 2}, {28, 1}, {12, 1},
    {13, 1}, {45, 1}, {44, 1}, {18, 1}, {48, 1}, {43, 1}, {22, 1}, {55, 1}, {30, 1}, {19, 1},
    {53, 1}, {52, 1}, {14, 1}, {15, 1}, {16, 1}, {46, 1}, {73, 1}, {74, 1},
};

struct KindEntry
{
    int id;
    Kind kind;
};
// Unlisted identifiers, such as 0, 11 and 37, keep Kind::None.
constexpr KindEntry kinds[] = {
    {1, Kind::Plain},
    {2, Kind::Choice},
    {3, Kind::Choice},
    {4, Kind::Choice},
    {5, Kind::Times20},
    {6, Kind::Times20},
    {7, Kind::Times20Kilo},
    {8, Kind::Plain},
    {9, Kind::Plain},
    {10, Kind::Plain},
    {12, Kind::Plain},
    {13, Kind::Plain},
    {14, Kind::Plain},
    {15, Kind::Plain},
    {16, Kind::Plain},
    {17, Kind::Plain},
    {18, Kind::Plain},
    {19, Kind::Plain},
    {22, Kind::Plain},
    {23, Kind::Volt},
    {24, Kind::Volt},
    {25, Kind::TpsVoltElement},
    {27, Kind::Volt2},
    {28, Kind::Volt2},
    {30, Kind::Volt2},
    {31, Kind::Plain},
    {32, Kind::Plain},
    {33, Kind::Plain},
    {34, Kind::Plain},
    {35, Kind::Plain},
    {36, Kind::Plain},
    {38, Kind::TpsVolt},
    {39, Kind::Plain},
    {40, Kind::Plain},
    {41, Kind::Rpm},
    {42, Kind::Plain},
    {43, Kind::Plain},
    {44, Kind::Plain},
    {45, Kind::Plain},
    {46, Kind::Plain},
    {48, Kind::Rpm},
    {51, Kind::Times5},
    {52, Kind::Plain},
    {53, Kind::Plain},
    {54, Kind::TimesTwoHundredths},
    {55, Kind::Plain},
    {56, Kind::Rpm},
    {57, Kind::Times20},
    {58, Kind::Temperature},
    {59, Kind::Choice},
    {60, Kind::Plain},
    {61, Kind::Plain},
    {62, Kind::Rpm},
    {63, Kind::Choice},
    {64, Kind::Bit},
    {65, Kind::Bit},
    {66, Kind::Level},
    {67, Kind::Bit},
    {68, Kind::Bit},
    {69, Kind::Bit},
    {70, Kind::DecelerationWidth},
    {71, Kind::DecelerationTime},
    {72, Kind::CustomerCode},
    {73, Kind::OwnBit},
    {74, Kind::Temperature},
};

struct CodeEntry
{
    int id;
    int code;
};
// These override the default code equal to the identifier. 0x3119 reads through the header helpers
// as parameter 25 (low byte 0x19), with the array flag set and an element count of 3, matching its
// three cells. Bit identifiers 64 to 69 take code 1, the identifier that owns their bits.
constexpr CodeEntry codeExceptions[] = {
    {0, 0x100},   {7, 0x207}, {25, 0x3119}, {27, 0x211b}, {57, 54}, {60, 0x613c},
    {61, 0x613d}, {64, 1},    {65, 1},      {67, 1},      {68, 1},  {69, 1},
    {66, 57},     {70, 22},   {71, 22},     {72, 64},     {73, 66}, {74, 68},
};

struct BitEntry
{
    int id;
    int owner;
    int bit;
};
// Identifier 64 is bit 4 of identifier 1's word. Identifiers 70 and 71 start at bits 0 and 3 of
// identifier 22, and 73 is bit 2 of its own cell.
constexpr BitEntry bits[] = {
    {64, 1, 4}, {65, 1, 3},  {67, 1, 0},  {68, 1, 2},
    {69, 1, 1}, {70, 22, 0}, {71, 22, 3}, {73, 73, 2},
};

struct DescriptionEntry
{
    int id;
    Description description;
};
// Only these seven identifiers have a dictionary description; descriptionOf gives null for every
// other one.
constexpr DescriptionEntry descriptions[] = {
    {1, {"DescrizioneParametro1", "Bit di opzione"}},
    {22, {"DescrizioneParametro22", "Parola di decelerazione"}},
    {27, {"DescrizioneParametro27", "Riferimenti lambda"}},
    {35, {"DescrizioneParametro35", "Limite inferiore attuatore"}},
    {36, {"DescrizioneParametro36", "Limite superiore attuatore"}},
    {57, {"DescrizioneParametro57", "Sovrapposizione carburanti (passi di 20)"}},
    {72, {"DescrizioneParametro72", "Codice cliente"}},
};

// Both ends of a range are inclusive; an empty list gives false.
bool inRanges(int id, std::initializer_list<std::pair<int, int>> ranges)
{
    for (const auto& range : ranges)
        if (id >= range.first && id <= range.second)
            return true;
    return false;
}

// Leaves out 0, 11, 20, 21, 25 to 27, 29, 37, 47, 49, 50, 60, 61 and 72.
bool answersGet(int id)
{
    return inRanges(id, {{1, 10},
                         {12, 19},
                         {22, 24},
                         {28, 28},
                         {30, 36},
                         {38, 46},
                         {48, 48},
                         {51, 59},
                         {62, 71},
                         {73, 74}});
}

// Differs from answersGet only by leaving out 1 and adding 72, the write-only customer code.
bool acceptsSet(int id)
{
    return inRanges(
        id,
        {{2, 10}, {12, 19}, {22, 24}, {28, 28}, {30, 36}, {38, 46}, {48, 48}, {51, 59}, {62, 74}});
}

// N comes from the array itself, so choiceCount always matches the list's length.
template <size_t N> void setChoices(Row& target, const int (&list)[N])
{
    target.choices = list;
    target.choiceCount = int(N);
}

// Codes are set to the identifier first so that the exceptions can override them. Every identifier
// in the lists is below IdentifierCount.
std::array<Row, IdentifierCount> buildRows()
{
    std::array<Row, IdentifierCount> rows{};
    for (int id = 0; id < IdentifierCount; ++id)
        rows[size_t(id)].code = id;
    for (const CodeEntry& entry : codeExceptions)
        rows[size_t(entry.id)].code = entry.code;
    for (const KindEntry& entry : kinds)
        rows[size_t(entry.id)].kind = entry.kind;
    int cell = 0;
    for (const CellRun& run : cellOrder) {
        if (run.id != 0) {
            rows[size_t(run.id)].firstCell = cell;
            rows[size_t(run.id)].cellCount = run.count;
        }
        // The position advances for the spare run too, so the spare occupies a cell of its own.
        cell += run.count;
    }
    for (const BitEntry& entry : bits) {
        rows[size_t(entry.id)].owner = entry.owner;
        rows[size_t(entry.id)].bit = entry.bit;
    }
    for (int id = 0; id < IdentifierCount; ++id) {
        rows[size_t(id)].readable = answersGet(id);
        rows[size_t(id)].writable = acceptsSet(id);
    }
    rows[40].rereadOnGet = true;
    rows[53].rereadOnGet = true;
    setChoices(rows[2], ignitionChoices);
    setChoices(rows[3], tpsChoices);
    setChoices(rows[4], lambdaChoices);
    setChoices(rows[59], levelSensorChoices);
    setChoices(rows[63], changeOverChoices);
    // Only identifier 63 compares the low four bits of the raw value with its choices.
    rows[63].lowNibbleChoice = true;
    return rows;
}

const std::array<Row, IdentifierCount>& allRows()
{
    // Built on first use; C++ guarantees that this static initialisation happens only once.
    static const std::array<Row, IdentifierCount> rows = buildRows();
    return rows;
}

std::array<Default, 61> buildDefaults()
{
    // Temperature defaults are written in degrees and converted to thermistor counts by
    // DegreesToCount.
    return {{
        {1, {0}, 1},
        {2, {50}, 1},
        {3, {0}, 1},
        {4, {0}, 1},
        {5, {18}, 1},
        {6, {18}, 1},
        {7, {0}, 1},
        {8, {1}, 1},
        {9, {60}, 1},
        {10, {80}, 1},
        {12, {40}, 1},
        {13, {60}, 1},
        {14, {20}, 1},
        {15, {80}, 1},
        {16, {40}, 1},
        {17, {0}, 1},
        {18, {5}, 1},
        {19, {250}, 1},
        {22, {251}, 1},
        {23, {102}, 1},
        {24, {7}, 1},
        {25, {0, 102, 178}, 3},
        // Element 1 of 27 has no default: the ECU's own value stays.
        {27, {28}, 1},
        {28, {28}, 1},
        {30, {40}, 1},
        {31, {25}, 1},
        {32, {25}, 1},
        {33, {40}, 1},
        {34, {40}, 1},
        {35, {0}, 1},
        {36, {255}, 1},
        {38, {255}, 1},
        {39, {100}, 1},
        {40, {100}, 1},
        {41, {12}, 1},
        {42, {80}, 1},
        {43, {0}, 1},
        {44, {0}, 1},
        {45, {1}, 1},
        {46, {4}, 1},
        {48, {30}, 1},
        {51, {1}, 1},
        {52, {0}, 1},
        {53, {0}, 1},
        {54, {20}, 1},
        {55, {0}, 1},
        {56, {60}, 1},
        {57, {5}, 1},
        {58, {DegreesToCount(15.0f)}, 1},
        {59, {129}, 1},
        {60, {25, 55, 114, 161, 215, 225}, 6},
        {61, {20, 50, 100, 150, 200, 250}, 6},
        {62, {12}, 1},
        {63, {0}, 1},
        {66, {0}, 1},
        {73, {0}, 1},
        {74, {DegreesToCount(60.0f)}, 1},
    }};
}

} // namespace

bool isIdentifier(int id)
{
    return id >= 0 && id < IdentifierCount;
}

const Row& row(int id)
{
    static const Row nothing{};
    // An identifier outside 0 to 74 gets an empty Row: Kind::None, no cell, neither readable nor
    // writable.
    return isIdentifier(id) ? allRows()[size_t(id)] : nothing;
}

Description descriptionOf(int id)
{
    for (const DescriptionEntry& entry : descriptions)
        if (entry.id == id)
            return entry.description;
    // A null key makes ParameterNames fall back to the identifier's number.
    return {nullptr, nullptr};
}

// count must point to an int; it receives the table's size.
const Default* defaults(int* count)
{
    static const auto table = buildDefaults();
    *count = int(table.size());
    return table.data();
}

} // namespace ParameterTable
