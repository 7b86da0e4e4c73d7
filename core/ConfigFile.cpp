// The configuration file: one record a line, CR LF line ends.
//
//   #define start  "VKT ConfigFile"
//   <four header numbers>
//   <identifier> <code> <value> ...      for the identifiers 0 to 72
//   #define end  "VKT ConfigFile"
//
// Records are taken by position; each record's code decides how many values
// it carries. 800000 stands for a missing value.

#include "ConfCar.h"

#include "EcuLink.h"
#include "ParameterTable.h"

#include <QFile>
#include <QSaveFile>

#include <array>
#include <optional>

namespace {

constexpr char lineEnd[] = "\r\n";
constexpr int longestFirstLine = 79;

QByteArray boundaryLine(const char* word)
{
    return QByteArray("#define ") + word + "  \"VKT ConfigFile\"" + lineEnd;
}

// Reads the file's numbers the way the writer laid them out, reporting the
// first thing that does not fit instead of guessing.
class RecordReader
{
public:
    explicit RecordReader(const QByteArray& text) : m_text(text) {}

    // The first line, without its line end.
    QByteArray firstLine()
    {
        const int end = m_text.indexOf('\n');
        const int stop = end < 0 ? m_text.size() : end;
        QByteArray line = m_text.left(stop);
        if (line.endsWith('\r'))
            line.chop(1);
        m_position = end < 0 ? m_text.size() : end + 1;
        return line;
    }

    // True when only blanks and line ends are left.
    bool atEnd()
    {
        skipBlanks();
        return m_position >= m_text.size();
    }

    // The next number; empty when there is none or the text there is not a
    // whole signed decimal number that fits an int.
    std::optional<int> number()
    {
        skipBlanks();
        const int start = m_position;
        if (m_position < m_text.size() && (m_text[m_position] == '-' || m_text[m_position] == '+'))
            ++m_position;
        while (m_position < m_text.size() && isDigit(m_text[m_position]))
            ++m_position;
        const bool endsCleanly = m_position >= m_text.size() || isBlank(m_text[m_position]);
        bool ok = false;
        const int value = m_text.mid(start, m_position - start).toInt(&ok);
        if (!ok || !endsCleanly)
            return std::nullopt;
        return value;
    }

    // Skips what is left of the current line, through its line end.
    void skipLine()
    {
        while (m_position < m_text.size() && m_text[m_position] != '\n')
            ++m_position;
        if (m_position < m_text.size())
            ++m_position;
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    void skipBlanks()
    {
        while (m_position < m_text.size() && isBlank(m_text[m_position]))
            ++m_position;
    }

    const QByteArray& m_text;
    int m_position = 0;
};

} // namespace

QByteArray ConfCar::fileText()
{
    // The header comes first, before any file is touched.
    std::array<int, 4> header = {0, secondKind ? 2 : 0, 1, 0};
    unsigned char identification[4] = {0, 0, 0, 0};
    if (m_link && m_link->IsConnected() && m_link->ReadIdentification(identification))
        header = {identification[0], identification[1], identification[2], identification[3]};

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
    const QByteArray text = fileText();
    // Written beside the old file and renamed over it only when complete, so
    // a failed save never destroys the configuration that was there.
    QSaveFile file(FileName());
    m_fileProblem = FileProblem();
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    m_fileProblem = {FileProblem::CannotWrite, 0, file.errorString()};
    if (errorText)
        *errorText = file.errorString();
    return false;
}

bool ConfCar::LoadFile(QString* errorText, int* unsent)
{
    m_fileProblem = FileProblem();
    auto fail = [errorText, this](FileProblem::Kind kind, const QString& why, int record = 0) {
        m_fileProblem = {kind, record, kind == FileProblem::CannotOpen ? why : QString()};
        if (errorText)
            *errorText = why;
        return false;
    };

    QFile file(FileName());
    if (!file.open(QIODevice::ReadOnly))
        return fail(FileProblem::CannotOpen, file.errorString());
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(FileProblem::CannotOpen, file.errorString());
    file.close();

    RecordReader reader(text);
    if (text.isEmpty())
        return fail(FileProblem::Empty, QStringLiteral("the file is empty"));
    if (reader.firstLine().size() > longestFirstLine)
        return fail(
            FileProblem::FirstLineTooLong,
            QStringLiteral("the first line is longer than %1 characters").arg(longestFirstLine));
    for (int i = 0; i < 4; ++i)
        if (!reader.number())
            return fail(FileProblem::BadHeader, QStringLiteral("the header is not four numbers"));

    // Everything goes into a copy first: the store changes only when the
    // whole file read cleanly.
    std::array<int, CellCount> cells = m_cells;
    auto cellsOf = [&cells, this](int id) { return &cells[size_t(SlotOf(id) - m_cells.data())]; };
    auto keep = [](int* cell, int value) {
        if (value != Missing)
            *cell = value;
    };
    int records = 0;
    for (int id = 0; id <= LastFileIdentifier; ++id) {
        // An older, shorter file ends after a complete record.
        if (reader.atEnd())
            break;
        const QString where = QStringLiteral("record %1").arg(id + 1);
        if (!reader.number())
            return fail(FileProblem::DamagedRecord,
                        where + QStringLiteral(": the identifier is not a number"), id + 1);
        const std::optional<int> code = reader.number();
        if (!code)
            return fail(FileProblem::DamagedRecord,
                        where + QStringLiteral(": the code is not a number"), id + 1);
        ++records;
        if (!SlotOf(id)) {
            reader.skipLine();
            continue;
        }
        int count = 1;
        if (ParameterTable::isArrayCode(*code)) {
            count = ParameterTable::elementCountOf(*code);
            if (count == 0) {
                reader.skipLine();
                continue;
            }
            if (count > CellCountOf(id))
                return fail(FileProblem::DamagedRecord,
                            where + QStringLiteral(": %1 values for an identifier of %2")
                                        .arg(count)
                                        .arg(CellCountOf(id)),
                            id + 1);
        }
        int* target = cellsOf(id);
        for (int element = 0; element < count; ++element) {
            const std::optional<int> value = reader.number();
            if (!value)
                return fail(FileProblem::DamagedRecord,
                            where + QStringLiteral(": a value is missing or not a number"), id + 1);
            keep(target + element, *value);
        }
    }
    if (records == 0)
        return fail(FileProblem::NoRecords, QStringLiteral("the file holds no records"));

    m_cells = cells;
    const int failed = WriteAllToEcu();
    if (unsent)
        *unsent = failed;
    return true;
}
