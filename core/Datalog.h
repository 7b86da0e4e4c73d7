#pragma once

#include "LiveDecoding.h"
#include "LivePoller.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QVector>

#include <memory>

class QDateTime;
class QIODevice;

// Datalogs: the live values recorded to a CSV file, one row for every tick
// that read the fast block, so that a fault met on the road can be looked at
// afterwards or sent to a colleague. The live view and miravo-cli write
// them, the chart window reads them. Numbers are in the C locale whatever
// the system's: a file reads the same everywhere.
namespace Datalog {

// The first line of every datalog, without its newline: the column names.
QByteArray header();

// One row: the time since the recording started and the values as the live
// view shows them. The slow values are the last ones read.
struct Row
{
    qint64 milliseconds = 0;
    LiveDecoding::FastValues fast;
    LiveDecoding::SlowValues slow;
};

// A row as a line of the file, newline included.
QByteArray rowText(const Row& row);

// The datalog folder: "Datalog" beside the configurations folder. Empty when
// there is no configurations folder.
QString folderBeside(const QString& configurationsFolder);

// The name of a recording started at start, e.g.
// "Datalog_2024-05-31_14-03-09.csv".
QString fileNameFor(const QDateTime& start);

// Why a file is not a datalog.
enum class Problem
{
    None,
    CannotOpen,
    Empty,       // not even a header
    NotADatalog, // the first line is not the header
    FieldCount,  // a row with too few or too many values
    BadValue,    // not a number, or out of the range the column can hold
    TimeGoesBack,
};

struct ReadResult
{
    QVector<Row> rows;
    Problem problem = Problem::None;
    int line = 0;   // the line at fault, from 1
    QString column; // BadValue: the column's name in the header
    bool ok() const { return problem == Problem::None; }
};

// Reads a whole datalog; a file with any malformed line is refused whole,
// naming the first such line. A last line without its newline is taken.
ReadResult read(const QString& path);
ReadResult parse(const QByteArray& text);

} // namespace Datalog

// Writes one datalog. Every row reaches the system as soon as it is written,
// so that what was recorded survives a full disk or a crash of the program.
class DatalogWriter
{
public:
    enum class Error
    {
        None,
        CannotCreateFolder,
        CannotOpen,
        CannotWrite,
    };

    DatalogWriter();
    ~DatalogWriter();
    DatalogWriter(const DatalogWriter&) = delete;
    DatalogWriter& operator=(const DatalogWriter&) = delete;

    // Creates folder (with any missing parents) and in it a new file named
    // by start; a name already taken gets "_2", "_3"... Writes the header.
    bool create(const QString& folder, const QDateTime& start);
    // Opens path, replacing what file was there, and writes the header.
    bool open(const QString& path);
    // Writes to a device already open for writing (tests use devices that
    // fail on purpose).
    bool open(std::unique_ptr<QIODevice> device);

    // Writes one row. On failure the file is cut back to its last whole row
    // and closed: it stays readable, and error() says CannotWrite.
    bool write(const Datalog::Row& row);
    // After a tick of poller that began at askedAt (elapsedMilliseconds()
    // just before the tick): a row of the values it holds, timed when they
    // were asked for, so that rows keep the ticks' spacing however long each
    // exchange took. Only when the tick read the fast block: a tick without a
    // connection or with a failed read adds nothing. False only when the row
    // could not be written.
    bool record(const LivePoller& poller, const LivePoller::Tick& tick, qint64 askedAt);
    // Ends the file; false when its last data could not be written.
    bool close();

    bool isOpen() const { return m_device != nullptr; }
    Error error() const { return m_error; }
    // The file; the folder when it could not be created.
    QString path() const { return m_path; }
    int rowCount() const { return m_rows; }
    qint64 elapsedMilliseconds() const;

private:
    bool start(std::unique_ptr<QIODevice> device);
    bool fail(Error error);

    std::unique_ptr<QIODevice> m_device;
    QString m_path;
    Error m_error = Error::None;
    int m_rows = 0;
    qint64 m_written = 0; // bytes of whole lines
    QElapsedTimer m_clock;
};
