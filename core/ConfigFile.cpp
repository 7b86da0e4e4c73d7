// The configuration file: one record a line, CR LF line ends.
//
//   #define start  "VKT ConfigFile"
//   <four header numbers>
//   <identifier> <code> <value> ...      for the identifiers 0 to 72
//   #define end  "VKT ConfigFile"
//
// Every writer puts the records in order with their own codes, so a record
// whose identifier, code or number of values is not its own is damage: taken
// by position, one missing number would shift every later value into the
// wrong parameter. 800000 stands for a missing value.
//
// A file cut short must never pass for a whole one: a last line cut inside a
// number ("39 39 1" for "39 39 100") would still read as a value. So every
// record ends with its line end, and a complete file with its end line.
// Older editions wrote fewer records; such a file still loads when its last
// record is whole, and the reader tells how many records it held.

#include "ConfCar.h"

#include "EcuLink.h"
#include "ParameterTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <optional>

namespace {

constexpr char lineEnd[] = "\r\n";
constexpr int longestFirstLine = 79;
constexpr int headerNumbers = 4;

QByteArray boundaryLine(const char* word)
{
    return QByteArray("#define ") + word + "  \"VKT ConfigFile\"" + lineEnd;
}

// Hands out the file's lines one by one, without their line ends.
class LineReader
{
public:
    explicit LineReader(const QByteArray& text) : m_text(text) {}

    // True when only blanks and line ends are left.
    bool atEnd() const
    {
        for (int position = m_position; position < m_text.size(); ++position)
            if (!isBlank(m_text[position]))
                return false;
        return true;
    }

    // ended (optional) tells whether a line end followed the line.
    QByteArray nextLine(bool* ended = nullptr)
    {
        const int end = m_text.indexOf('\n', m_position);
        const int stop = end < 0 ? m_text.size() : end;
        QByteArray line = m_text.mid(m_position, stop - m_position);
        if (line.endsWith('\r'))
            line.chop(1);
        m_position = end < 0 ? m_text.size() : end + 1;
        if (ended)
            *ended = end >= 0;
        return line;
    }

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

private:
    const QByteArray& m_text;
    int m_position = 0;
};

// The last line as every writer writes it. Its own line end is not needed:
// a cut end line no longer reads as one.
bool isEndLine(const QByteArray& line)
{
    return line.trimmed() == boundaryLine("end").trimmed();
}

// The blank-separated fields of a line.
QList<QByteArray> fieldsOf(const QByteArray& line)
{
    QList<QByteArray> fields;
    int start = -1;
    for (int position = 0; position <= line.size(); ++position) {
        const bool blank = position == line.size() || LineReader::isBlank(line[position]);
        if (!blank && start < 0)
            start = position;
        if (blank && start >= 0) {
            fields.append(line.mid(start, position - start));
            start = -1;
        }
    }
    return fields;
}

// A whole signed decimal number that fits an int.
std::optional<int> numberOf(const QByteArray& field)
{
    bool ok = false;
    const int value = field.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// The fields as whole numbers; nothing when one is not.
std::optional<QList<int>> numbersOf(const QList<QByteArray>& fields)
{
    QList<int> numbers;
    for (const QByteArray& field : fields) {
        const std::optional<int> number = numberOf(field);
        if (!number)
            return std::nullopt;
        numbers.append(*number);
    }
    return numbers;
}

// Why the line is not the record that a writer puts there for identifier
// id; empty when it is. values gets the record's values.
QString recordDamage(int id, const QByteArray& line, QList<int>* values)
{
    const QList<QByteArray> fields = fieldsOf(line);
    if (fields.isEmpty() || numberOf(fields.first()) != id)
        return QStringLiteral("the record does not start with its identifier %1").arg(id);
    // The rest of the record of an identifier without cells is not read.
    const int cellCount = ConfCar::CellCountOf(id);
    if (cellCount == 0)
        return QString();
    const std::optional<QList<int>> numbers = numbersOf(fields);
    const int code = ConfCar::CodeOf(id);
    if (!numbers)
        return QStringLiteral("a field is not a whole number");
    if (numbers->size() < 2 || numbers->at(1) != code)
        return QStringLiteral("the code is not %1").arg(code);
    if (numbers->size() != 2 + cellCount)
        return QStringLiteral("%1 values instead of %2").arg(numbers->size() - 2).arg(cellCount);
    *values = numbers->mid(2);
    for (int value : *values)
        if (value != ConfCar::Missing && (value < 0 || value > ParameterTable::largestRawOf(code)))
            return QStringLiteral("the value %1 does not fit the parameter").arg(value);
    return QString();
}

} // namespace

ConfCar::Header ConfCar::unconnectedHeader() const
{
    return {0, secondKind ? 2 : 0, 1, 0};
}

QByteArray ConfCar::fileText()
{
    // The header comes first, before any file is touched.
    unsigned char identification[4] = {0, 0, 0, 0};
    if (ecuConnected() && m_holdsEcuConfiguration && m_link->ReadIdentification(identification))
        return fileTextWith(
            {identification[0], identification[1], identification[2], identification[3]});
    // Without its ECU, the configuration keeps naming where it came from.
    if (m_origin)
        return fileTextWith({(*m_origin)[0], (*m_origin)[1], (*m_origin)[2], (*m_origin)[3]});
    return fileTextWith(unconnectedHeader());
}

QByteArray ConfCar::fileTextFor(const IdentificationBlock& header) const
{
    return fileTextWith({header[0], header[1], header[2], header[3]});
}

QByteArray ConfCar::originFileText() const
{
    return m_origin ? fileTextFor(*m_origin) : fileTextWith(unconnectedHeader());
}

QByteArray ConfCar::acceptedEcuFileText() const
{
    if (acceptedEcu && ecuConnected() && m_holdsEcuConfiguration)
        return fileTextWith(
            {(*acceptedEcu)[0], (*acceptedEcu)[1], (*acceptedEcu)[2], (*acceptedEcu)[3]});
    return fileTextWith(unconnectedHeader());
}

QByteArray ConfCar::fileTextWith(const Header& header) const
{
    QByteArray text = boundaryLine("start");
    text += QByteArray::number(header[0]) + ' ' + QByteArray::number(header[1]) + ' ' +
            QByteArray::number(header[2]) + ' ' + QByteArray::number(header[3]) + lineEnd;
    for (int id = 0; id <= LastFileIdentifier; ++id) {
        const int code = CodeOf(id);
        text += QByteArray::number(id) + ' ' + QByteArray::number(code) + ' ';
        const int* slot = SlotOf(id);
        if (!slot) {
            text += QByteArray::number(Missing);
        } else if (ParameterTable::isArrayCode(code)) {
            for (int element = 0; element < ParameterTable::elementCountOf(code); ++element)
                text += QByteArray::number(slot[element]) + ' ';
        } else {
            text += QByteArray::number(*slot);
        }
        text += lineEnd;
    }
    text += boundaryLine("end");
    return text;
}

bool ConfCar::SaveFile(QString* errorText)
{
    m_fileProblem = FileProblem();
    auto fail = [errorText, this](FileProblem::Kind kind, const QString& why) {
        m_fileProblem = {kind, 0, kind == FileProblem::CannotWrite ? why : QString()};
        if (errorText)
            *errorText = why;
        return false;
    };
    // The save renames a finished copy over the target: that would put a
    // file in place of a device, a pipe or a folder.
    const QFileInfo target(FileName());
    if (target.exists() && !target.isFile())
        return fail(FileProblem::NotAFile, QStringLiteral("it exists and is not a regular file"));

    const QByteArray text = fileText();
    // Written beside the old file and renamed over it only when complete, so
    // a failed save never destroys the configuration that was there.
    QSaveFile file(FileName());
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit()) {
        m_unsaved = false;
        notifyChange();
        return true;
    }
    return fail(FileProblem::CannotWrite, file.errorString());
}

bool ConfCar::LoadFile(QString* errorText, int* unsent, int* records)
{
    int read = 0;
    if (!ReadFile(errorText, &read))
        return false;
    if (records)
        *records = read;
    const int failed = sendLoaded(read);
    if (unsent)
        *unsent = failed;
    return true;
}

int ConfCar::sendLoaded(int records)
{
    if (ecuConnected())
        return WriteAllToEcu();
    // Nothing can be sent: the file's values stay as changes not sent, and
    // no earlier load's figures stand for this one.
    m_bulkWrite = BulkWrite();
    markRecordsUnsent(records);
    return unsentCellCount();
}

bool ConfCar::ReadFile(QString* errorText, int* records)
{
    m_fileProblem = FileProblem();
    QFile file(FileName());
    QByteArray text;
    if (file.open(QIODevice::ReadOnly))
        text = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        m_fileProblem = {FileProblem::CannotOpen, 0, file.errorString()};
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    file.close();
    return ReadText(text, errorText, records);
}

bool ConfCar::LoadText(const QByteArray& text, QString* errorText, int* unsent, int* records)
{
    int read = 0;
    if (!ReadText(text, errorText, &read))
        return false;
    if (records)
        *records = read;
    const int failed = sendLoaded(read);
    if (unsent)
        *unsent = failed;
    return true;
}

bool ConfCar::ReadText(const QByteArray& text, QString* errorText, int* records)
{
    m_fileProblem = FileProblem();
    auto fail = [errorText, this](FileProblem::Kind kind, const QString& why, int record = 0) {
        m_fileProblem = {kind, record, QString()};
        if (errorText)
            *errorText = why;
        return false;
    };

    if (text.isEmpty())
        return fail(FileProblem::Empty, QStringLiteral("the file is empty"));
    LineReader reader(text);
    if (reader.nextLine().size() > longestFirstLine)
        return fail(
            FileProblem::FirstLineTooLong,
            QStringLiteral("the first line is longer than %1 characters").arg(longestFirstLine));
    const std::optional<QList<int>> header = numbersOf(fieldsOf(reader.nextLine()));
    if (!header || header->size() != headerNumbers)
        return fail(FileProblem::BadHeader, QStringLiteral("the header is not four numbers"));

    // Everything goes into a copy first: the store changes only when the
    // whole file read cleanly.
    std::array<int, CellCount> cells = m_cells;
    int count = 0;
    bool endLineRead = false;
    // An older, shorter file ends after a whole record, or with the end line.
    while (count < FileRecordCount && !reader.atEnd()) {
        const int id = count;
        bool ended = false;
        const QByteArray line = reader.nextLine(&ended);
        if (isEndLine(line)) {
            endLineRead = true;
            break;
        }
        QList<int> values;
        QString damage = recordDamage(id, line, &values);
        if (damage.isEmpty() && !ended)
            damage = QStringLiteral("the file ends inside it, without a line end");
        if (!damage.isEmpty())
            return fail(FileProblem::DamagedRecord,
                        QStringLiteral("record %1: %2").arg(id + 1).arg(damage), id + 1);
        ++count;
        const int* slot = SlotOf(id);
        for (int element = 0; element < values.size(); ++element)
            if (values[element] != Missing)
                cells[size_t(slot - m_cells.data() + element)] = values[element];
    }
    if (count == 0)
        return fail(FileProblem::NoRecords, QStringLiteral("the file holds no records"));
    // Whatever follows the end line is not read. Counted as the record after
    // the last one, the end line's absence is a damaged record.
    if (count == FileRecordCount && !endLineRead && !isEndLine(reader.nextLine()))
        return fail(FileProblem::DamagedRecord,
                    QStringLiteral("the end line does not follow the last record"),
                    FileRecordCount + 1);

    m_cells = cells;
    m_unsaved = false;
    IdentificationBlock origin{};
    for (size_t number = 0; number < origin.size(); ++number)
        origin[number] = (unsigned char)(header->at(int(number)) & 0xFF);
    m_origin = origin;
    if (records)
        *records = count;
    return true;
}
