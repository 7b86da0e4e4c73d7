#include "ConfCar.h"

#include "EcuLink.h"
#include "ParameterTable.h"
#include "Temperature.h"

#include <algorithm>
#include <cmath>
#include <limits>

using ParameterTable::Kind;
using ParameterTable::Row;

namespace {

// A raw value computed in wide arithmetic, as the int a cell holds; false
// when it is past anything an int holds, so that nothing later overflows.
bool toCell(long double value, int* raw)
{
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()))
        return false;
    *raw = int(value);
    return true;
}

// Truncation of a value computed from a shown (decimal) number. Shown
// values such as 2.00 V or 0.30 s have no exact binary form, so their
// product with the conversion factor can land a hair below the whole number
// it stands for (2.00 V -> 101.99999... counts). Plain truncation would then
// store one count less than typed, and the value would read back one step
// lower; a margin far below any real fraction keeps the whole number.
long double truncShown(long double value)
{
    constexpr long double margin = 1e-9L;
    return std::trunc(value < 0 ? value - margin : value + margin);
}

long double voltFromCount(long long raw)
{
    return std::trunc((raw + 0.5L) * 500 / 255) * 0.01L;
}

int choicePosition(const Row& row, int raw)
{
    const int wanted = row.lowNibbleChoice ? (raw & 0x0F) : raw;
    for (int position = 0; position < row.choiceCount; ++position)
        if (row.choices[position] == wanted)
            return position;
    return -1;
}

bool isCalibrationArray(int id);

bool isArrayIdentifier(int id)
{
    return id == ParameterId::TpsMarks || id == ParameterId::IdleLambdaReferences ||
           isCalibrationArray(id);
}

bool isCalibrationArray(int id)
{
    return id == ParameterId::LevelSensorThresholds || id == ParameterId::OriginalGaugeMarks;
}

// The bulk read's groups; after each group but the last the progress
// window advances by 9.
const std::initializer_list<std::initializer_list<int>> readGroups = {
    {1, 2, 62},           {57, 63, 58, 56},         {54, 3, 59, 4, 51},
    {5, 6, 7, 8, 39},     {38, 36, 35, 31},         {32, 33, 34},
    {41, 42, 60},         {66, 40, 23, 24, 61},     {9, 10, 25, 27},
    {28, 17, 12, 13, 45}, {44, 18, 48, 43, 22, 55}, {30, 19, 52, 53, 14, 15, 16, 46},
};

// The bulk write's order; negative entries are arrays sent element by
// element with the bare ECU parameter number. The fault bits (53) are not
// sent: the ECU takes only their reset.
constexpr int writeOrder[] = {
    1,  2,  62, 57, 58, 63, 56, 54, 3,  59, 4,  51, 5,  6,  7,   8,   39,  38,
    36, 35, 31, 32, 33, 34, 41, 42, 66, 40, 23, 24, 9,  10, -25, -27, 28,  17,
    12, 13, 45, 44, 18, 48, 43, 22, 55, 30, 19, 52, 14, 15, 16,  46,  -61,
};

} // namespace

ConfCar::ConfCar(const QString& fileName, EcuLink* link) : IoBaseData(fileName), m_link(link)
{
    // The defaults leave element 1 of 27 alone; start it at the ECU's
    // factory value so that a file saved before any read is sensible.
    m_cells[size_t(ParameterTable::row(ParameterId::IdleLambdaReferences).firstCell + 1)] = 28;
    LoadDefaults();
}

int ConfCar::CodeOf(int id)
{
    return ParameterTable::isIdentifier(id) ? ParameterTable::row(id).code : -1;
}

int ConfCar::CellCountOf(int id)
{
    return ParameterTable::row(id).cellCount;
}

int* ConfCar::SlotOf(int id)
{
    const Row& row = ParameterTable::row(id);
    return row.firstCell < 0 ? nullptr : &m_cells[size_t(row.firstCell)];
}

const int* ConfCar::SlotOf(int id) const
{
    return const_cast<ConfCar*>(this)->SlotOf(id);
}

int ConfCar::rawOf(int id) const
{
    const int* slot = SlotOf(id);
    return slot ? *slot : 0;
}

bool ConfCar::TpsInverted() const
{
    return (rawOf(ParameterId::TpsType) & 1) != 0;
}

bool ConfCar::LevelInverted() const
{
    return (rawOf(ParameterId::LevelSensorType) & 0x80) != 0;
}

bool ConfCar::OpticalSensorActive() const
{
    const int sensor = rawOf(ParameterId::LevelSensorType);
    return OpticalSensorBit() && (sensor == 131 || sensor == 4);
}

bool ConfCar::OpticalSensorBit() const
{
    return (rawOf(ParameterId::OptionBits) & 0x20) != 0;
}

bool ConfCar::SetOpticalSensor(bool on)
{
    const int bits = rawOf(ParameterId::OptionBits);
    const int word = on ? (bits | 0x20) : (bits & ~0x20);
    return sendWord(ParameterId::OptionBits, ParameterTable::row(ParameterId::OptionBits).code,
                    word);
}

bool ConfCar::ecuConnected() const
{
    return m_link && m_link->IsConnected() != 0;
}

bool ConfCar::hasUnsentChanges() const
{
    return unsentCellCount() > 0;
}

int ConfCar::unsentCellCount() const
{
    return int(std::count(m_unsent.begin(), m_unsent.end(), true));
}

QVector<int> ConfCar::unsentCells() const
{
    QVector<int> cells;
    for (int cell = 0; cell < CellCount; ++cell)
        if (m_unsent[size_t(cell)])
            cells << cell;
    return cells;
}

bool ConfCar::isUnsentCell(int cell) const
{
    return cell >= 0 && cell < CellCount && m_unsent[size_t(cell)];
}

void ConfCar::notifyChange()
{
    if (!hasUnsentChanges())
        m_unsentKind.reset();
    if (m_changeObserver.call)
        m_changeObserver.call();
}

void ConfCar::markUnsent(int cell)
{
    if (!hasUnsentChanges())
        m_unsentKind = secondKind;
    m_unsent[size_t(cell)] = true;
}

bool ConfCar::writeCell(int cell, int raw, const std::function<bool()>& send)
{
    const bool connected = ecuConnected();
    if (connected && !send())
        return false;
    m_cells[size_t(cell)] = raw;
    if (connected) {
        m_unsent[size_t(cell)] = false;
    } else {
        markUnsent(cell);
        m_unsaved = true;
    }
    notifyChange();
    return true;
}

void ConfCar::markRecordsUnsent(int records)
{
    const bool first = !hasUnsentChanges();
    for (int id = 0; id < records && id <= LastFileIdentifier; ++id) {
        const Row& row = ParameterTable::row(id);
        for (int cell = 0; row.firstCell >= 0 && cell < row.cellCount; ++cell)
            markUnsent(row.firstCell + cell);
    }
    // A file's values mean something in the kind its header names.
    if (first && m_origin && hasUnsentChanges())
        m_unsentKind = ConnectionSequence::isSecondKind((*m_origin)[1]);
    notifyChange();
}

void ConfCar::clearChanges()
{
    m_unsent.fill(false);
    m_unsaved = false;
    notifyChange();
}

bool ConfCar::sendWord(int id, int code, int raw)
{
    return writeCell(ParameterTable::row(id).firstCell, raw,
                     [this, code, raw] { return m_link->WriteParameter(code, raw); });
}

void ConfCar::LoadDefaults()
{
    int count = 0;
    const ParameterTable::Default* table = ParameterTable::defaults(&count);
    for (int i = 0; i < count; ++i) {
        int* slot = SlotOf(table[i].id);
        for (int element = 0; element < table[i].count; ++element)
            slot[element] = table[i].values[element];
    }
}

namespace {

// Cells may hold any int (a cell set by hand, a damaged read), so the
// arithmetic is wide enough for every one of them.
double shownFrom(const ConfCar& store, const Row& row, int cell)
{
    const long long raw = cell;
    switch (row.kind) {
    case Kind::Plain:
        return double(raw);
    case Kind::Times20:
        return raw * 20.0;
    case Kind::Times20Kilo:
        return double((raw * 20) / 1000);
    case Kind::TimesTwoHundredths:
        return double(raw * 20 * 0.001L);
    case Kind::Times5:
        return raw * 5.0;
    case Kind::Rpm:
        return (raw == 0 || raw == 255) ? 0.0 : double(((120000 / raw) / 100) * 100);
    case Kind::Volt:
    case Kind::Volt2:
        return double(voltFromCount(raw));
    case Kind::TpsVolt:
    case Kind::TpsVoltElement:
        return double(voltFromCount(store.TpsInverted() ? 255 - raw : raw));
    case Kind::Level:
        return double(store.LevelInverted() ? 255 - raw : raw);
    case Kind::Temperature:
        return CountToDegrees(cell);
    case Kind::Choice:
        return choicePosition(row, cell);
    case Kind::Bit:
    case Kind::OwnBit:
        return (cell >> row.bit) & 1;
    case Kind::DecelerationWidth:
        return (cell & 7) - 2;
    case Kind::DecelerationTime:
        return (cell & 0xF8) * 20.0;
    case Kind::None:
    case Kind::CustomerCode:
        break;
    }
    return ConfCar::Missing;
}

// The ECU keeps an engine speed as the period count 120000 div speed, and
// 255 (no speed) below 500 rpm. Past 120000 rpm the count would be 0, which
// reads as no speed as well: such a speed has no raw form.
bool rpmCount(long double shown, int* raw)
{
    if (shown < 500) {
        *raw = 255;
        return true;
    }
    const long double speed = truncShown(shown);
    if (!(speed <= 120000))
        return false;
    *raw = 120000 / int(speed);
    return true;
}

// The raw value for a shown one; false when the value has no raw form (a
// choice position outside its list, a temperature off the thermistor curve,
// a number past anything a cell holds). Every step is computed wide and
// checked before it becomes an int.
bool rawFrom(const ConfCar& store, const Row& row, int current, double shown, int* raw)
{
    const long double x = shown;
    const bool tpsInverted = store.TpsInverted();
    switch (row.kind) {
    case Kind::Plain:
    case Kind::CustomerCode:
        return toCell(truncShown(x), raw);
    case Kind::Times20:
        return toCell(truncShown(x * 0.05L), raw);
    case Kind::Times20Kilo:
    case Kind::TimesTwoHundredths:
        return toCell(truncShown(x * 1000 * 0.05L), raw);
    case Kind::Times5:
        return toCell(truncShown(x * 0.2L), raw);
    case Kind::Rpm:
        return rpmCount(x, raw);
    case Kind::Volt:
        return toCell(truncShown(x * 100 * 255 * 0.002L), raw);
    case Kind::Volt2:
        return toCell(truncShown(truncShown(x * 100) * 255 * 0.002L), raw);
    case Kind::TpsVolt:
        return toCell(truncShown((tpsInverted ? 5 - x : x) * 100 * 255 * 0.002L), raw);
    case Kind::TpsVoltElement: {
        int hundredths = 0;
        if (!toCell(truncShown((tpsInverted ? 5 - x : x) * 100), &hundredths))
            return false;
        *raw = int(hundredths * 255LL / 500);
        return true;
    }
    case Kind::Level:
        return toCell(truncShown(store.LevelInverted() ? 255 - x : x), raw);
    case Kind::Temperature:
        // The thermistor curve runs from -55 to 180 degrees.
        if (!(x >= -55 && x <= 180))
            return false;
        *raw = DegreesToCount(float(shown));
        return true;
    case Kind::Choice: {
        const long double position = truncShown(x);
        if (!(position >= 0 && position < row.choiceCount))
            return false;
        const int code = row.choices[int(position)];
        *raw = row.lowNibbleChoice ? ((current & ~0x0F) | (code & 0x0F)) : code;
        return true;
    }
    case Kind::Bit:
    case Kind::OwnBit:
        *raw = shown != 0 ? (current | (1 << row.bit)) : (current & ~(1 << row.bit));
        return true;
    case Kind::DecelerationWidth: {
        int width = 0;
        if (!toCell(truncShown(x + 2), &width))
            return false;
        *raw = (current & ~7) | (width & 7);
        return true;
    }
    case Kind::DecelerationTime: {
        int time = 0;
        if (!toCell(truncShown(x), &time))
            return false;
        *raw = (current & ~0xF8) | ((time / 20) & 0xF8);
        return true;
    }
    case Kind::None:
        break;
    }
    return false;
}

// The identifier whose cell holds a value: the owner for bits and fields.
int holderOf(int id)
{
    const Row& row = ParameterTable::row(id);
    return (row.kind == Kind::Bit || row.kind == Kind::DecelerationWidth ||
            row.kind == Kind::DecelerationTime)
               ? row.owner
               : id;
}

} // namespace

double ConfCar::GetParameter(int id)
{
    const Row& row = ParameterTable::row(id);
    if (!row.readable)
        return Missing;
    const int holder = holderOf(id);
    // A change not sent is the installer's value: never read over it.
    if (row.rereadOnGet && m_link && !isUnsentCell(ParameterTable::row(holder).firstCell))
        m_link->ReadParameter(row.code, SlotOf(holder));
    return shownFrom(*this, row, rawOf(holder));
}

double ConfCar::ShownValue(int id, int index) const
{
    if (!ParameterTable::isIdentifier(id))
        return Missing;
    const Row& row = ParameterTable::row(id);
    if (index >= 0) {
        if (!isArrayIdentifier(id) || index >= CellCountOf(id))
            return Missing;
        return shownFrom(*this, row, SlotOf(id)[index]);
    }
    return row.readable ? shownFrom(*this, row, rawOf(holderOf(id))) : Missing;
}

ConfCar ConfCar::detachedCopy() const
{
    ConfCar copy = *this;
    copy.setLink(nullptr);
    copy.setProgressSink(nullptr);
    return copy;
}

int ConfCar::SetParameter(int id, double shown)
{
    if (id < 0)
        return -1;
    int raw = 0;
    if (!rawToSend(id, -1, shown, &raw))
        return 0;
    const Row& row = ParameterTable::row(id);
    if (row.kind == Kind::CustomerCode) {
        // Write only: the ECU's answer is not looked at and nothing is
        // kept, so without an ECU there is nothing to do.
        if (!ecuConnected())
            return 0;
        m_link->WriteParameter(row.code, raw);
        return 1;
    }
    return sendWord(holderOf(id), row.code, raw) ? 1 : 0;
}

bool ConfCar::CanHold(int id, int index, double shown) const
{
    int raw = 0;
    return rawToSend(id, index, shown, &raw);
}

bool ConfCar::rawToSend(int id, int index, double shown, int* raw) const
{
    if (!std::isfinite(shown))
        return false;
    const Row& row = ParameterTable::row(id);
    const bool element = index >= 0;
    if (element && (!isArrayIdentifier(id) || index >= CellCountOf(id)))
        return false;
    if (!element && !row.writable)
        return false;
    const int current = element ? SlotOf(id)[index] : rawOf(holderOf(id));
    if (!rawFrom(*this, row, current, shown, raw))
        return false;
    return *raw >= 0 && *raw <= ParameterTable::largestRawOf(row.code);
}

double ConfCar::GetElement(int id, int index)
{
    if (!isArrayIdentifier(id) || index < 0 || index >= CellCountOf(id))
        return Missing;
    return shownFrom(*this, ParameterTable::row(id), SlotOf(id)[index]);
}

double ConfCar::SetElement(int id, int index, double shown)
{
    if (!isArrayIdentifier(id) || index < 0 || index >= CellCountOf(id))
        return 0;
    int raw = 0;
    if (!rawToSend(id, index, shown, &raw))
        return 0;
    const int code = ParameterTable::row(id).code;
    const int cell = ParameterTable::row(id).firstCell + index;
    return writeCell(cell, raw,
                     [this, code, index, raw] { return m_link->WriteElement(code, index, raw); })
               ? 1
               : 0;
}

bool ConfCar::ReadArray(int id, int values[6])
{
    if (!isCalibrationArray(id))
        return false;
    int* slot = SlotOf(id);
    // Read into a copy so that a failed read leaves the store as it was.
    int read[6];
    std::copy(slot, slot + 6, read);
    const bool ok = m_link && m_link->ReadParameter(CodeOf(id), read);
    if (ok)
        std::copy(read, read + 6, slot);
    std::copy(slot, slot + 6, values);
    return ok;
}

bool ConfCar::WriteArray(int id, const int values[6])
{
    if (!isCalibrationArray(id) || !m_link)
        return false;
    const int first = ParameterTable::row(id).firstCell;
    if (!ecuConnected()) {
        // Kept as changes not sent, as every other write with the ECU
        // disconnected. Without a link at all nothing writes the arrays.
        std::copy(values, values + 6, SlotOf(id));
        for (int cell = first; cell < first + 6; ++cell)
            markUnsent(cell);
        m_unsaved = true;
        notifyChange();
        return true;
    }
    const int number = ParameterTable::parameterNumber(CodeOf(id));
    for (int index = 0; index < 6; ++index) {
        if (!m_link->WriteElement(number, index, values[index])) {
            // The elements before the refused one may already be in the
            // ECU: take back what it now holds.
            int held[6];
            ReadArray(id, held);
            return false;
        }
    }
    std::copy(values, values + 6, SlotOf(id));
    std::fill(m_unsent.begin() + first, m_unsent.begin() + first + 6, false);
    notifyChange();
    return true;
}

void ConfCar::progress(int wParam, int lParam)
{
    if (m_progress)
        m_progress->Progress(wParam, lParam);
}

bool ConfCar::ReadAllFromEcu()
{
    if (!m_link)
        return false;
    // Every value goes into a copy first: a read that breaks off halfway
    // must not leave this car's values mixed with another configuration.
    std::array<int, CellCount> read = m_cells;
    const size_t groupCount = readGroups.size();
    size_t group = 0;
    for (const auto& ids : readGroups) {
        for (int id : ids) {
            const Row& row = ParameterTable::row(id);
            if (row.firstCell < 0)
                continue;
            if (!m_link->ReadParameter(row.code, &read[size_t(row.firstCell)])) {
                if (m_link->LastFailure() == LinkFailureNoAnswer)
                    m_link->Disconnect();
                return false;
            }
        }
        if (++group < groupCount)
            progress(9, 1);
    }
    read[size_t(ParameterTable::row(ParameterId::SwitchType).firstCell)] = 0;
    read[size_t(ParameterTable::row(ParameterId::StartOnGasTemperature).firstCell)] = 0;
    m_cells = read;
    m_holdsEcuConfiguration = true;
    clearChanges();
    m_origin = acceptedEcu;
    progress(100, 0);
    return true;
}

void ConfCar::acceptEcu(const IdentificationBlock& identification)
{
    acceptedEcu = identification;
    secondKind = ConnectionSequence::isSecondKind(identification[1]);
    m_holdsEcuConfiguration = false;
}

QVector<ConfCar::ValueRef> ConfCar::bulkWriteValues() const
{
    QVector<ValueRef> values;
    auto elements = [&values](int id) {
        for (int index = 0; index < CellCountOf(id); ++index)
            values.append({id, index});
    };
    for (int entry : writeOrder) {
        if (entry < 0)
            elements(-entry);
        else
            values.append({entry, -1});
    }
    if (sensorUsesThresholds(rawOf(ParameterId::LevelSensorType)))
        elements(ParameterId::LevelSensorThresholds);
    return values;
}

bool ConfCar::sensorUsesThresholds(int raw)
{
    const int type = raw & 0x3F;
    return type == 3 || type == 4;
}

int ConfCar::cellOf(const ValueRef& value)
{
    if (!ParameterTable::isIdentifier(value.id))
        return -1;
    if (value.index >= 0)
        return value.index < CellCountOf(value.id)
                   ? ParameterTable::row(value.id).firstCell + value.index
                   : -1;
    return ParameterTable::row(holderOf(value.id)).firstCell;
}

int ConfCar::WriteValues(const QVector<ValueRef>& values)
{
    m_bulkWrite = BulkWrite();
    // Every write is tried, in the order given, whatever the ones before did.
    for (const ValueRef& value : values) {
        ++m_bulkWrite.attempted;
        const int cell = cellOf(value);
        const int code = CodeOf(value.id);
        bool taken = false;
        if (m_link && cell >= 0) {
            const int raw = m_cells[size_t(cell)];
            taken = value.index >= 0 ? m_link->WriteElement(ParameterTable::parameterNumber(code),
                                                            value.index, raw)
                                     : m_link->WriteParameter(code, raw);
        }
        if (taken)
            m_unsent[size_t(cell)] = false;
        else
            m_bulkWrite.notTaken.append(value);
    }
    const int failed = int(m_bulkWrite.notTaken.size());
    // After a refusal the ECU holds neither what it held nor the store.
    m_holdsEcuConfiguration = failed == 0;
    if (!hasUnsentChanges())
        m_unsaved = false;
    notifyChange();
    return failed;
}

int ConfCar::WriteAllToEcu()
{
    const int failed = WriteValues(bulkWriteValues());
    if (failed == 0)
        clearChanges();
    return failed;
}

ConfCar ConfCar::withChangesOf(const ConfCar& edits) const
{
    ConfCar applied = detachedCopy();
    for (int cell = 0; cell < CellCount; ++cell) {
        applied.m_unsent[size_t(cell)] = edits.m_unsent[size_t(cell)];
        if (edits.m_unsent[size_t(cell)])
            applied.m_cells[size_t(cell)] = edits.m_cells[size_t(cell)];
    }
    applied.m_unsentKind = edits.m_unsentKind;
    applied.m_unsaved = edits.m_unsaved;
    applied.m_holdsEcuConfiguration = false;
    return applied;
}

void ConfCar::takeUnsentChanges(const ConfCar& configuration, const QVector<int>& cells,
                                bool secondKind, bool hasOrigin)
{
    m_cells = configuration.m_cells;
    m_origin = hasOrigin ? configuration.m_origin : std::nullopt;
    m_holdsEcuConfiguration = false;
    m_unsent.fill(false);
    for (int cell : cells)
        if (cell >= 0 && cell < CellCount)
            m_unsent[size_t(cell)] = true;
    m_unsentKind = secondKind;
    m_unsaved = hasUnsentChanges();
    notifyChange();
}

void ConfCar::keepAsUnsent(const QVector<int>& cells, const ConfCar& from)
{
    for (int cell : cells) {
        if (cell < 0 || cell >= CellCount)
            continue;
        m_cells[size_t(cell)] = from.m_cells[size_t(cell)];
        markUnsent(cell);
        m_unsaved = true;
    }
    if (!cells.isEmpty())
        m_holdsEcuConfiguration = false;
    notifyChange();
}
