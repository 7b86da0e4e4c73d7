/*
 * Holds the simulated ECU's configuration memory: a static table fixes each parameter's number,
 * element count, maximum and factory values, and a map keyed by number holds the current values.
 * Construction and loadFactoryValues copy the factory vectors into the map, so each table
 * parameter has a vector as long as its factory list. read, write and writeElement check against
 * the table and return protocol status bytes, while value and setValue skip every such check.
 */
#include "SimMemory.h"

#include "Frames.h"

namespace {

// Inclusive upper bounds for Entry::maximum: a byte parameter takes 255, and 256 is refused as not
// fitting.
constexpr int ByteMaximum = 255;
constexpr int WordMaximum = 65535;
constexpr int CustomerCodeMaximum = 999;
// Fault bits are set by the ECU itself; writing 0 clears them.
constexpr int FaultBitsParameter = 53;
// The customer code can be written, never read back.
constexpr int CustomerCodeParameter = 64;

} // namespace

const QVector<SimMemory::Entry>& SimMemory::table()
{
    // Built once, on the first call; the vector then lives for the whole program, so entryOf can
    // hand out pointers into it.
    static const QVector<Entry> entries = [] {
        QVector<Entry> list;
        // Plain parameters with consecutive numbers from first, one factory value each: bytes(1,
        // six values) makes parameters 1 to 6.
        auto bytes = [&](int first, QVector<int> factory) {
            for (int i = 0; i < factory.size(); ++i)
                list.append({first + i, 0, ByteMaximum, {factory[i]}});
        };
        // One parameter whose element count is the length of its factory list: array(60, six
        // values) gives six elements.
        auto array = [&](int number, QVector<int> factory) {
            list.append({number, int(factory.size()), ByteMaximum, factory});
        };
        bytes(1, {0, 50, 0, 0, 18, 18});
        list.append({7, 0, WordMaximum, {0}});
        bytes(8, {1, 60, 80});
        bytes(12, {40, 60, 20, 80, 40, 0, 5, 250});
        bytes(22, {251, 102, 7});
        array(25, {0, 102, 178});
        array(27, {28, 28});
        bytes(28, {28});
        bytes(30, {40, 25, 25, 40, 40, 0, 255});
        bytes(38, {255, 100, 100, 12, 80, 0, 0, 1, 4});
        bytes(48, {30});
        bytes(51, {1, 0, 0, 20, 0, 60, 0, 156, 129});
        array(60, {25, 55, 114, 161, 215, 225});
        array(61, {20, 50, 100, 150, 200, 250});
        bytes(62, {12, 0});
        list.append({CustomerCodeParameter, 0, CustomerCodeMaximum, {0}});
        bytes(66, {0});
        bytes(68, {51});
        return list;
    }();
    return entries;
}

SimMemory::SimMemory()
{
    loadFactoryValues();
}

void SimMemory::loadFactoryValues()
{
    // Cleared first so the map ends up holding exactly the table's parameters, which keeps
    // contents() comparable between memories.
    m_values.clear();
    for (const Entry& entry : table())
        m_values.insert(entry.number, entry.factory);
}

const SimMemory::Entry* SimMemory::entryOf(int number) const
{
    for (const Entry& entry : table())
        if (entry.number == number)
            return &entry;
    return nullptr;
}

bool SimMemory::exists(int number) const
{
    return entryOf(number) != nullptr;
}

quint8 SimMemory::read(int number, QVector<quint16>* values) const
{
    // An unknown number is reported before the customer code's own refusal.
    if (!exists(number))
        return Frames::Status::NoSuchParameter;
    if (number == CustomerCodeParameter)
        return Frames::Status::WrongAccess;
    // Cleared so the caller gets only this parameter: one value for a plain parameter, every
    // element for an array.
    values->clear();
    for (int value : m_values.value(number))
        values->append(quint16(value));
    return Frames::Status::Done;
}

quint8 SimMemory::write(int number, int value)
{
    const Entry* entry = entryOf(number);
    if (!entry)
        return Frames::Status::NoSuchParameter;
    // Arrays can only be changed one element at a time, through writeElement.
    if (entry->elements > 0)
        return Frames::Status::WrongAccess;
    // Checked before the range, so writing 5 to the fault bits gives WrongAccess even though 5
    // would fit.
    if (number == FaultBitsParameter && value != 0)
        return Frames::Status::WrongAccess;
    if (value < 0 || value > entry->maximum)
        return Frames::Status::ValueDoesNotFit;
    m_values[number][0] = value;
    return Frames::Status::Done;
}

quint8 SimMemory::writeElement(int number, int index, int value)
{
    const Entry* entry = entryOf(number);
    if (!entry)
        return Frames::Status::NoSuchParameter;
    if (entry->elements == 0)
        return Frames::Status::WrongAccess;
    // An index outside the array counts as a missing parameter rather than a wrong access.
    if (index < 0 || index >= entry->elements)
        return Frames::Status::NoSuchParameter;
    if (value < 0 || value > entry->maximum)
        return Frames::Status::ValueDoesNotFit;
    m_values[number][index] = value;
    return Frames::Status::Done;
}

int SimMemory::value(int number, int index) const
{
    // An unknown number or an index outside the vector reads as 0, the same as a stored 0.
    const QVector<int> values = m_values.value(number);
    return index >= 0 && index < values.size() ? values[index] : 0;
}

void SimMemory::setValue(int number, int value, int index)
{
    // Unknown numbers and out-of-range indexes are ignored: no entry is added and no maximum is
    // checked.
    auto found = m_values.find(number);
    if (found != m_values.end() && index >= 0 && index < found->size())
        (*found)[index] = value;
}
