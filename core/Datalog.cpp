/*
 * Writes and reads datalog CSV files: one header line of column names, then one row per fast read
 * of the live poller. The Columns table drives both directions. Each column carries a name, a
 * format kind, an inclusive range, and get and set functions on a Row. Every value is held as a
 * whole number of its smallest unit, so text written is read back exactly. parse checks the
 * header, then each row's field count, ranges and time order, and stops at the first problem with
 * no rows kept. DatalogWriter writes the header when it starts and one row per write; on failure
 * it cuts the file back to the last complete line and closes it.
 */
#include "Datalog.h"

#include "UnusedPath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace Datalog {

namespace {

// How a column's value is written: every value is held as a whole number of
// its smallest unit (milliseconds, hundredths of a volt, ...).
enum class Kind
{
    Thousandths, // seconds with three decimals
    Hundredths,  // volts with two decimals
    Whole,
    WholeOrEmpty, // empty for "not available"
};

// Marks a missing value. Only WholeOrEmpty columns produce or accept it, and appendFixed writes
// nothing for it, which leaves the field empty.
constexpr qint64 NotAvailable = LLONG_MIN;

struct Column
{
    const char* name;
    Kind kind;
    // low and high are inclusive; a parsed value outside them is refused as BadValue.
    qint64 low;
    qint64 high;
    qint64 (*get)(const Row& row);
    void (*set)(Row& row, qint64 value);
};

// The engine speed the ECU's smallest period count gives.
constexpr qint64 HighestRpm = 120000;
constexpr qint64 Byte = 255;

// The columns, in file order.
const Column Columns[] = {
    {"time_s", Kind::Thousandths, 0, LLONG_MAX / 2, [](const Row& r) { return r.milliseconds; },
     [](Row& r, qint64 v) { r.milliseconds = v; }},
    {"rpm", Kind::Whole, 0, HighestRpm, [](const Row& r) { return qint64(r.fast.rpm); },
     [](Row& r, qint64 v) { r.fast.rpm = int(v); }},
    {"lambda_V", Kind::Hundredths, 0, LiveDecoding::FullScaleHundredths,
     [](const Row& r) { return qint64(r.fast.lambda); },
     [](Row& r, qint64 v) { r.fast.lambda = int(v); }},
    {"tps_V", Kind::Hundredths, 0, LiveDecoding::FullScaleHundredths,
     [](const Row& r) { return qint64(r.fast.tps); },
     [](Row& r, qint64 v) { r.fast.tps = int(v); }},
    {"idle_tps_V", Kind::Hundredths, 0, LiveDecoding::FullScaleHundredths,
     [](const Row& r) { return qint64(r.slow.idleTps); },
     [](Row& r, qint64 v) { r.slow.idleTps = int(v); }},
    {"actuator_steps", Kind::Whole, 0, Byte,
     [](const Row& r) { return qint64(r.fast.actuatorPosition); },
     [](Row& r, qint64 v) { r.fast.actuatorPosition = int(v); }},
    {"default_steps", Kind::Whole, 0, Byte,
     [](const Row& r) { return qint64(r.slow.defaultPosition); },
     [](Row& r, qint64 v) { r.slow.defaultPosition = int(v); }},
    {"temperature_C", Kind::WholeOrEmpty, -100, 300,
     [](const Row& r) {
         // An unavailable temperature becomes NotAvailable, so its field is written empty.
         return r.slow.temperatureAvailable ? qint64(r.slow.temperature) : NotAvailable;
     },
     [](Row& r, qint64 v) {
         // An empty field read back clears availability and stores temperature 0.
         r.slow.temperatureAvailable = v != NotAvailable;
         r.slow.temperature = r.slow.temperatureAvailable ? int(v) : 0;
     }},
    {"gas_level", Kind::Whole, 0, Byte, [](const Row& r) { return qint64(r.slow.gasLevel); },
     [](Row& r, qint64 v) { r.slow.gasLevel = int(v); }},
    {"on_gas", Kind::Whole, 0, 1, [](const Row& r) { return qint64(r.slow.onGas); },
     [](Row& r, qint64 v) { r.slow.onGas = v != 0; }},
    {"cutoff", Kind::Whole, 0, 1, [](const Row& r) { return qint64(r.fast.cutoff); },
     [](Row& r, qint64 v) { r.fast.cutoff = v != 0; }},
    {"tps_zone", Kind::Whole, 0, 3, [](const Row& r) { return qint64(r.fast.tpsZone); },
     [](Row& r, qint64 v) { r.fast.tpsZone = int(v); }},
    {"lambda_state", Kind::Whole, 0, 3, [](const Row& r) { return qint64(r.fast.lambdaState); },
     [](Row& r, qint64 v) { r.fast.lambdaState = int(v); }},
    {"at_upper_limit", Kind::Whole, 0, 1, [](const Row& r) { return qint64(r.fast.atUpperLimit); },
     [](Row& r, qint64 v) { r.fast.atUpperLimit = v != 0; }},
    {"at_lower_limit", Kind::Whole, 0, 1, [](const Row& r) { return qint64(r.fast.atLowerLimit); },
     [](Row& r, qint64 v) { r.fast.atLowerLimit = v != 0; }},
};
constexpr int ColumnCount = int(sizeof(Columns) / sizeof(Columns[0]));

qint64 scaleOf(Kind kind)
{
    switch (kind) {
    case Kind::Thousandths:
        return 1000;
    case Kind::Hundredths:
        return 100;
    default:
        return 1;
    }
}

int decimalsOf(Kind kind)
{
    return kind == Kind::Thousandths ? 3 : kind == Kind::Hundredths ? 2 : 0;
}

// A whole number of units as a decimal, without going through a double.
void appendFixed(QByteArray& line, qint64 units, Kind kind)
{
    if (units == NotAvailable)
        return;
    const qint64 scale = scaleOf(kind);
    if (scale == 1) {
        line += QByteArray::number(units);
        return;
    }
    // The sign is written apart and the magnitude is split into whole and remainder, so -5
    // hundredths gives "-0.05" instead of losing the sign on a zero whole part. For example, 1234
    // thousandths gives 1234/1000 = 1 and remainder 234, written as "1.234".
    if (units < 0)
        line += '-';
    const qint64 magnitude = units < 0 ? -units : units;
    line += QByteArray::number(magnitude / scale);
    line += '.';
    line += QByteArray::number(magnitude % scale).rightJustified(decimalsOf(kind), '0');
}

bool parseWhole(const char* begin, const char* end, qint64* value)
{
    // The whole field must be consumed: "12x" and an empty field fail, and from_chars does not
    // accept a leading '+'.
    const auto [stop, error] = std::from_chars(begin, end, *value);
    return error == std::errc() && stop == end;
}

bool parseDecimal(const char* begin, const char* end, qint64 scale, qint64* value)
{
    double number = 0;
    // The fixed format accepts no exponent, so "1e3" stops at 'e' and is refused.
    const auto [stop, error] = std::from_chars(begin, end, number, std::chars_format::fixed);
    if (error != std::errc() || stop != end || !std::isfinite(number))
        return false;
    // Rounding after scaling turns "0.1" seconds into 100 units even though 0.1 is not exact in
    // binary. Magnitudes over 1e15 are refused before the cast to an integer.
    const double scaled = std::round(number * double(scale));
    if (std::fabs(scaled) > 1e15)
        return false;
    *value = qint64(scaled);
    return true;
}

// One field as its column's whole number of units.
bool parseField(const Column& column, const char* begin, const char* end, qint64* value)
{
    // Only WholeOrEmpty takes an empty field; for every other kind, an empty field fails to parse.
    if (begin == end && column.kind == Kind::WholeOrEmpty) {
        *value = NotAvailable;
        return true;
    }
    const bool parsed = column.kind == Kind::Thousandths || column.kind == Kind::Hundredths
                            ? parseDecimal(begin, end, scaleOf(column.kind), value)
                            : parseWhole(begin, end, value);
    return parsed && *value >= column.low && *value <= column.high;
}

// The parser's place in the text and what it found wrong.
struct Reader
{
    ReadResult result;

    // Records where parsing stopped and drops every row kept so far, so a refused text yields no
    // rows. It returns false so that callers can return its result directly.
    bool refuse(Problem problem, int line, const QString& column = QString())
    {
        result.problem = problem;
        result.line = line;
        result.column = column;
        result.rows.clear();
        return false;
    }

    bool parseRow(const char* begin, const char* end, int line)
    {
        Row row;
        const char* field = begin;
        for (int index = 0; index < ColumnCount; ++index) {
            const char* comma = std::find(field, end, ',');
            const bool last = index == ColumnCount - 1;
            // Every column but the last must end at a comma, and the last must end at the line's
            // end. Both too few and too many fields give FieldCount.
            if (last != (comma == end))
                return refuse(Problem::FieldCount, line);
            qint64 value = 0;
            if (!parseField(Columns[index], field, comma, &value))
                return refuse(Problem::BadValue, line, QString::fromLatin1(Columns[index].name));
            Columns[index].set(row, value);
            field = comma + 1;
        }
        // Equal times are allowed; only a time earlier than the previous row's is refused.
        if (!result.rows.isEmpty() && row.milliseconds < result.rows.constLast().milliseconds)
            return refuse(Problem::TimeGoesBack, line);
        result.rows.append(row);
        return true;
    }
};

// The line from begin, without its newline and a carriage return before it.
const char* lineEnd(const char* begin, const char* end, const char** next)
{
    const char* newline = std::find(begin, end, '\n');
    *next = newline == end ? end : newline + 1;
    // A last line without a newline still counts, and CRLF endings are accepted by dropping the
    // carriage return.
    return newline > begin && newline[-1] == '\r' ? newline - 1 : newline;
}

const QByteArray Utf8Mark("\xEF\xBB\xBF");

} // namespace

QByteArray header()
{
    QByteArray line;
    for (const Column& column : Columns) {
        if (!line.isEmpty())
            line += ',';
        line += column.name;
    }
    return line;
}

QByteArray rowText(const Row& row)
{
    QByteArray line;
    line.reserve(64);
    for (const Column& column : Columns) {
        if (!line.isEmpty())
            line += ',';
        appendFixed(line, column.get(row), column.kind);
    }
    line += '\n';
    return line;
}

QString folderBeside(const QString& configurationsFolder)
{
    if (configurationsFolder.isEmpty())
        return QString();
    return QFileInfo(QDir::cleanPath(configurationsFolder))
        .dir()
        .filePath(QStringLiteral("Datalog"));
}

QString fileNameFor(const QDateTime& start)
{
    return start.toString(QStringLiteral("'Datalog_'yyyy-MM-dd_HH-mm-ss'.csv'"));
}

ReadResult parse(const QByteArray& text)
{
    Reader reader;
    const char* position = text.constData();
    const char* const end = position + text.size();
    if (text.startsWith(Utf8Mark))
        position += Utf8Mark.size();
    // A text holding only the byte order mark counts as empty.
    if (position == end) {
        reader.refuse(Problem::Empty, 1);
        return reader.result;
    }
    const char* next = nullptr;
    const char* stop = lineEnd(position, end, &next);
    if (QByteArray::fromRawData(position, int(stop - position)) != header()) {
        reader.refuse(Problem::NotADatalog, 1);
        return reader.result;
    }
    // The count of newlines bounds the number of rows, so the list is not reallocated while rows
    // are added.
    reader.result.rows.reserve(int(text.count('\n')));
    for (int line = 2; next != end; ++line) {
        position = next;
        stop = lineEnd(position, end, &next);
        if (!reader.parseRow(position, stop, line))
            break;
    }
    return reader.result;
}

ReadResult read(const QString& path)
{
    QFile file(path);
    // A folder or a missing path is reported as CannotOpen without trying to parse anything.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        ReadResult result;
        result.problem = Problem::CannotOpen;
        return result;
    }
    return parse(file.readAll());
}

} // namespace Datalog

// ---------------------------------------------------------------- writer

DatalogWriter::DatalogWriter() = default;

DatalogWriter::~DatalogWriter()
{
    close();
}

bool DatalogWriter::create(const QString& folder, const QDateTime& start)
{
    close();
    // Set before the folder is made, so after a failure m_path names the folder that could not be
    // created.
    m_path = folder;
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return fail(Error::CannotCreateFolder);
    return open(unusedPath(folder, Datalog::fileNameFor(start)));
}

bool DatalogWriter::open(const QString& path)
{
    close();
    m_path = path;
    // Unbuffered: each row goes to the system at once, and a failed write
    // shows at once.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return fail(Error::CannotOpen);
    return start(std::move(file));
}

bool DatalogWriter::open(std::unique_ptr<QIODevice> device)
{
    close();
    // A device given directly has no path.
    m_path.clear();
    return start(std::move(device));
}

bool DatalogWriter::start(std::unique_ptr<QIODevice> device)
{
    // Each start resets the counters. m_written counts only the bytes of complete lines, and fail
    // cuts the file back to that length.
    m_device = std::move(device);
    m_error = Error::None;
    m_rows = 0;
    m_written = 0;
    const QByteArray line = Datalog::header() + '\n';
    if (m_device->write(line) != line.size())
        return fail(Error::CannotWrite);
    m_written = line.size();
    // The clock starts only after the header is written, so elapsed time runs from the start of
    // recording.
    m_clock.start();
    return true;
}

bool DatalogWriter::write(const Datalog::Row& row)
{
    if (!m_device)
        return false;
    const QByteArray line = Datalog::rowText(row);
    if (m_device->write(line) != line.size())
        return fail(Error::CannotWrite);
    m_written += line.size();
    ++m_rows;
    return true;
}

bool DatalogWriter::record(const LivePoller& poller, const LivePoller::Tick& tick, qint64 askedAt)
{
    // A tick without a fast read writes nothing and only reports whether the log is still open,
    // which is false once a failure has closed it.
    if (!tick.fastRead)
        return isOpen();
    return write(Datalog::Row{askedAt, poller.fast(), poller.slow()});
}

qint64 DatalogWriter::elapsedMilliseconds() const
{
    // 0 while nothing is open.
    return m_device ? m_clock.elapsed() : 0;
}

bool DatalogWriter::close()
{
    // A second close finds no device and only reports whether the last file ended without an
    // error.
    if (!m_device)
        return m_error == Error::None;
    m_device->close();
    m_device.reset();
    return m_error == Error::None;
}

bool DatalogWriter::fail(Error error)
{
    m_error = error;
    // Only a file device can be cut back; any other device is just closed. m_error stays set until
    // the next start.
    if (m_device) {
        // A half-written row would make the whole file unreadable.
        if (auto* file = qobject_cast<QFileDevice*>(m_device.get()))
            file->resize(m_written);
        m_device->close();
        m_device.reset();
    }
    return false;
}
