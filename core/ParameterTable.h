#pragma once

// The fixed description of every parameter identifier 0 to 74: its code, how
// its raw value is shown, its default, where its cells are and which
// operations accept it. The store is driven by this table alone.

namespace ParameterTable {

enum class Kind
{
    None,               // names nothing
    Plain,              // r
    Times20,            // r x 20
    Times20Kilo,        // (r x 20) div 1000
    TimesTwoHundredths, // r x 0.02
    Times5,             // r x 5
    Rpm,                // engine speed from a period count
    Volt,               // a 0..5 V count in hundredths of a volt
    Volt2,              // as Volt, written through whole hundredths
    TpsVolt,            // as Volt, mirrored for an inverted throttle sensor
    TpsVoltElement,     // as TpsVolt, written with integer arithmetic
    Level,              // mirrored for an inverted level sensor
    Temperature,        // thermistor count
    Choice,             // position of the raw code in a list
    Bit,                // one bit of another parameter's word
    DecelerationWidth,  // bits 0..2 of parameter 22, less 2
    DecelerationTime,   // bits 3..7 of parameter 22, times 20
    CustomerCode,       // write only, nothing stored
    OwnBit,             // one bit of its own cell
};

struct Row
{
    int code = 0;
    Kind kind = Kind::None;
    int firstCell = -1; // -1: no cell of its own
    int cellCount = 0;
    bool readable = false;        // GetParameter answers
    bool writable = false;        // SetParameter accepts
    bool rereadOnGet = false;     // GetParameter reads it from the ECU first
    int owner = 0;                // Bit, DecelerationWidth/Time: the identifier whose word holds it
    int bit = 0;                  // Bit, OwnBit: the bit number
    const int* choices = nullptr; // Choice: the codes by position
    int choiceCount = 0;
    bool lowNibbleChoice = false; // Choice of 63: only the low four bits
};

constexpr int IdentifierCount = 75;
constexpr int CellCount = 71;
constexpr int Missing = 800000;

const Row& row(int id);
bool isIdentifier(int id);

// Default raw values, by identifier; elements for arrays.
struct Default
{
    int id;
    int values[6];
    int count;
};
const Default* defaults(int* count);

// What an identifier stands for, for the identifiers that no window sets
// (its dictionary key and Italian design text); null key for the others,
// which are named by the window that sets them.
struct Description
{
    const char* key;
    const char* text;
};
Description descriptionOf(int id);
constexpr int DescriptionLength = 50;

constexpr int ArrayFlag = 0x100;
inline int parameterNumber(int code)
{
    return code & 0xFF;
}
inline bool isArrayCode(int code)
{
    return (code & ArrayFlag) != 0;
}
inline int elementCountOf(int code)
{
    return (code >> 12) & 0xFF;
}
// The largest raw value the ECU keeps for a code: a word for parameter 7,
// 999 for the customer code (64), a byte for every other parameter.
inline int largestRawOf(int code)
{
    const int number = parameterNumber(code);
    return number == 7 ? 65535 : number == 64 ? 999 : 255;
}

} // namespace ParameterTable
