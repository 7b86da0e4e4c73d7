// Datalogs: the CSV a recording of the live values writes, read back as the
// chart window reads it; recordings that follow the live poll; files that
// cannot be written.
#include "Datalog.h"
#include "FakeLink.h"
#include "FillingFile.h"
#include "LivePoller.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Datalog::Problem;
using Datalog::Row;

// Tests the CSV datalog. Datalog::header and rowText write rows in a fixed C-locale format.
// Datalog::parse and read load them back, or refuse a whole file with a problem, a line and a
// column name. DatalogWriter records rows from a LivePoller's ticks into a file and reports
// folders or disks it cannot use. Rows and raw live blocks are built by hand with makeRow,
// fastBlock and slowBlock, FakeLink supplies blocks and counts reads, and init gives every test a
// fresh temporary folder. The metatype declarations let Row, Problem and the writer's Error serve
// as data-row columns.
Q_DECLARE_METATYPE(Datalog::Row)
Q_DECLARE_METATYPE(Datalog::Problem)
Q_DECLARE_METATYPE(DatalogWriter::Error)

namespace {

// The fifteen column names in file order: Datalog::header must return exactly this, and every
// hand-built file starts with it.
const QByteArray Header = "time_s,rpm,lambda_V,tps_V,idle_tps_V,actuator_steps,default_steps,"
                          "temperature_C,gas_level,on_gas,cutoff,tps_zone,lambda_state,"
                          "at_upper_limit,at_lower_limit";

// temperature < -1000: not available.
Row makeRow(qint64 milliseconds, int rpm, int lambda, int tps, int idleTps, int position,
            int defaultPosition, int temperature, int gasLevel, bool onGas, bool cutoff, int zone,
            int state, bool upper, bool lower)
{
    // Arguments follow the CSV's column order; only the time is given in milliseconds, while the
    // file writes seconds.
    Row row;
    row.milliseconds = milliseconds;
    row.fast.rpm = rpm;
    row.fast.lambda = lambda;
    row.fast.tps = tps;
    row.fast.actuatorPosition = position;
    row.fast.cutoff = cutoff;
    row.fast.tpsZone = zone;
    row.fast.lambdaState = state;
    row.fast.atUpperLimit = upper;
    row.fast.atLowerLimit = lower;
    row.slow.idleTps = idleTps;
    row.slow.defaultPosition = defaultPosition;
    // The −2000 used below marks no reading. An unavailable temperature is stored as 0, which the
    // round trip expects a parsed empty field to give as well.
    row.slow.temperatureAvailable = temperature >= -1000;
    row.slow.temperature = row.slow.temperatureAvailable ? temperature : 0;
    row.slow.gasLevel = gasLevel;
    row.slow.onGas = onGas;
    return row;
}

// Every value a datalog holds (the bands' validity is not one of them).
bool sameValues(const Row& a, const Row& b)
{
    // Compares field by field, so any state a file does not carry cannot make two rows differ.
    return a.milliseconds == b.milliseconds && a.fast.rpm == b.fast.rpm &&
           a.fast.lambda == b.fast.lambda && a.fast.tps == b.fast.tps &&
           a.fast.actuatorPosition == b.fast.actuatorPosition && a.fast.cutoff == b.fast.cutoff &&
           a.fast.tpsZone == b.fast.tpsZone && a.fast.lambdaState == b.fast.lambdaState &&
           a.fast.atUpperLimit == b.fast.atUpperLimit &&
           a.fast.atLowerLimit == b.fast.atLowerLimit && a.slow.idleTps == b.slow.idleTps &&
           a.slow.defaultPosition == b.slow.defaultPosition &&
           a.slow.temperatureAvailable == b.slow.temperatureAvailable &&
           a.slow.temperature == b.slow.temperature && a.slow.gasLevel == b.slow.gasLevel &&
           a.slow.onGas == b.slow.onGas;
}

// Header plus each given line, each ended by '\n'; an empty string in the list gives a blank line.
QByteArray fileWith(std::initializer_list<const char*> lines)
{
    QByteArray text = Header + '\n';
    for (const char* line : lines)
        text += QByteArray(line) + '\n';
    return text;
}

// A file that cannot be opened reads as empty, which never equals expected text starting with
// Header.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The live blocks as the ECU sends them.
QByteArray fastBlock(int period, int lambda, int tps, int zoneBits, int statusBits, int position)
{
    // Each argument becomes one byte at the front of a zeroed block of LiveDecoding::BlockSize;
    // char() keeps only the low eight bits.
    QByteArray block(LiveDecoding::BlockSize, '\0');
    const int bytes[] = {period, lambda, tps, zoneBits, statusBits, position};
    for (int i = 0; i < 6; ++i)
        block[i] = char(bytes[i]);
    return block;
}

QByteArray slowBlock(int temperature, int gasLevel, int fuelBits, int idleTps, int defaultPosition)
{
    // Same layout for the slow block, with five leading bytes.
    QByteArray block(LiveDecoding::BlockSize, '\0');
    const int bytes[] = {temperature, gasLevel, fuelBits, idleTps, defaultPosition};
    for (int i = 0; i < 5; ++i)
        block[i] = char(bytes[i]);
    return block;
}

} // namespace

// init runs before every test slot, and again for each data row, so no test sees another's files.
class TestDatalog : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void headerNamesTheColumns();
    void rowsInTheCLocale_data();
    void rowsInTheCLocale();
    void goodFiles_data();
    void goodFiles();
    void malformedFilesAreRefused_data();
    void malformedFilesAreRefused();
    void whatIsNoFileCannotBeOpened();

    void recordingFollowsTheLivePoll();
    void droppedLinkStopsTheRows();
    void unwritableFolderIsReported_data();
    void unwritableFolderIsReported();
    void fullDiskKeepsEveryWholeRow();
    void filesAreNamedByStartTime();
    void folderBesideTheConfigurations_data();
    void folderBesideTheConfigurations();

private:
    // Held through a pointer so init can replace it; the replaced folder is removed together with
    // its files.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestDatalog::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

// The writer's header must match the text the reader expects, byte for byte.
void TestDatalog::headerNamesTheColumns()
{
    QCOMPARE(Datalog::header(), Header);
}

// Each row pairs a Row with the exact line rowText must write. Milliseconds become seconds with
// three decimals, and lambda and the throttle values, held in hundredths, become volts with two
// decimals. An unavailable temperature is an empty field and flags are 0 or 1. For example, 12345
// gives 12.345 and lambda 251 gives 2.51.
void TestDatalog::rowsInTheCLocale_data()
{
    QTest::addColumn<Row>("row");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("idle on petrol")
        << makeRow(0, 0, 0, 55, 55, 100, 100, -2000, 180, false, false, 0, 0, false, false)
        << QByteArray("0.000,0,0.00,0.55,0.55,100,100,,180,0,0,0,0,0,0");
    QTest::newRow("cruise on gas")
        << makeRow(12345, 2400, 251, 175, 105, 87, 90, 88, 64, true, false, 2, 1, false, false)
        << QByteArray("12.345,2400,2.51,1.75,1.05,87,90,88,64,1,0,2,1,0,0");
    // Full scale: 500 hundredths give 5.00, 3600000 ms gives 3600.000, and both limit flags are
    // set.
    QTest::newRow("full scale, at both limits")
        << makeRow(3600000, 120000, 500, 500, 500, 255, 255, 150, 255, true, true, 3, 3, true, true)
        << QByteArray("3600.000,120000,5.00,5.00,5.00,255,255,150,255,1,1,3,3,1,1");
    QTest::newRow("below zero degrees")
        << makeRow(99, 800, 5, 1, 0, 0, 0, -21, 0, false, true, 1, 2, false, true)
        << QByteArray("0.099,800,0.05,0.01,0.00,0,0,-21,0,0,1,1,2,0,1");
}

void TestDatalog::rowsInTheCLocale()
{
    QFETCH(Row, row);
    QFETCH(QByteArray, line);

    // A decimal comma in the system's locale changes nothing.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QCOMPARE(Datalog::rowText(row), line + '\n');
    // Restored before parsing, so the read and the later tests run under the C locale.
    QLocale::setDefault(QLocale::c());

    // A round trip: any value the written text loses makes sameValues fail.
    const Datalog::ReadResult read = Datalog::parse(Header + '\n' + line + '\n');
    QVERIFY(read.ok());
    QCOMPARE(read.rows.size(), 1);
    QVERIFY(sameValues(read.rows.first(), row));
}

// lastMilliseconds is the time of the final row. The −1 in the header-only row is never compared,
// because that case has no rows.
void TestDatalog::goodFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<qint64>("lastMilliseconds");

    QTest::newRow("header only") << fileWith({}) << 0 << qint64(-1);
    QTest::newRow("two rows") << fileWith({"0.000,850,0.45,0.55,0.55,100,100,20,180,0,0,0,0,0,0",
                                           "0.100,900,0.50,0.60,0.55,101,100,20,180,0,0,1,0,0,0"})
                              << 2 << qint64(100);
    // Equal times are accepted; only a time below the previous one is refused.
    QTest::newRow("equal times") << fileWith({"1.000,0,0.00,0.00,0.00,0,0,,0,0,0,0,0,0,0",
                                              "1.000,0,0.00,0.00,0.00,0,0,,0,0,0,0,0,0,0"})
                                 << 2 << qint64(1000);
    // CRLF line ends, a last line without its newline and a leading UTF-8 byte order mark each
    // read as ordinary files.
    QByteArray crlf = fileWith(
        {"0.000,0,0.00,0.00,0.00,0,0,,0,0,0,0,0,0,0", "0.200,0,0.00,0.00,0.00,0,0,,0,0,0,0,0,0,0"});
    crlf.replace("\n", "\r\n");
    QTest::newRow("Windows line ends") << crlf << 2 << qint64(200);
    QByteArray lastWithoutNewline = fileWith(
        {"0.000,0,0.00,0.00,0.00,0,0,,0,0,0,0,0,0,0", "0.300,0,0.00,0.00,0.00,0,0,,0,0,0,0,0,0,0"});
    lastWithoutNewline.chop(1);
    QTest::newRow("last line without newline") << lastWithoutNewline << 2 << qint64(300);
    QTest::newRow("byte order mark")
        << "\xEF\xBB\xBF" + fileWith({"0.400,0,0.00,0.00,0.00,0,0,,0,0,0,0,0,0,0"}) << 1
        << qint64(400);
    // More decimals than rowText writes are accepted: 0.1234 s reads as 123 ms, and lambda 2.505
    // passes.
    QTest::newRow("more decimals than written")
        << fileWith({"0.1234,0,2.505,0.00,0.00,0,0,,0,0,0,0,0,0,0"}) << 1 << qint64(123);
}

// The text goes through a real file so that Datalog::read's own file handling is covered. On
// failure, the message shows the line the reader stopped at.
void TestDatalog::goodFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(int, rows);
    QFETCH(qint64, lastMilliseconds);

    const QString path = m_folder->filePath(QStringLiteral("good.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    const Datalog::ReadResult read = Datalog::read(path);
    QVERIFY2(read.ok(), qPrintable(QString::number(read.line)));
    QCOMPARE(read.rows.size(), rows);
    if (rows > 0)
        QCOMPARE(read.rows.last().milliseconds, lastMilliseconds);
}

void TestDatalog::malformedFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("column");

    const char* good = "0.000,850,0.45,0.55,0.55,100,100,20,180,0,0,0,0,0,0";
    QTest::newRow("empty") << QByteArray() << Problem::Empty << 1 << "";
    QTest::newRow("another CSV") << QByteArray("a,b,c\n1,2,3\n") << Problem::NotADatalog << 1 << "";
    QTest::newRow("header with a column less")
        << QByteArray(Header).replace(",at_lower_limit", "") + "\n"
        << Problem::NotADatalog << 1 << "";
    QTest::newRow("binary") << QByteArray("\x00\xFF\x10\n", 4) << Problem::NotADatalog << 1 << "";
    QTest::newRow("a value missing")
        << fileWith({good, "0.100,850,0.45,0.55,0.55,100,100,20,180,0,0,0,0,0"})
        << Problem::FieldCount << 3 << "";
    QTest::newRow("a value too many") << fileWith({good, "0.100,850,0.45,0.55,0.55,100,100,20,"
                                                         "180,0,0,0,0,0,0,7"})
                                      << Problem::FieldCount << 3 << "";
    QTest::newRow("blank line") << fileWith({good, "", good}) << Problem::FieldCount << 3 << "";
    QTest::newRow("cut-off last line")
        << Header + "\n" + good + "\n0.100,850,0.4" << Problem::FieldCount << 3 << "";
    // A value must be a whole number in its column. A word, a unit after the number, a leading
    // blank, an empty field, or a decimal comma quoted so that the field count stays right is each
    // a bad value in the named column.
    QTest::newRow("word for a number")
        << fileWith({"0.000,fast,0.45,0.55,0.55,100,100,20,180,0,0,0,0,0,0"}) << Problem::BadValue
        << 2 << "rpm";
    QTest::newRow("decimal comma") << fileWith({"0.000,850,0.45,0.55,0.55,100,100,20,180,0,0,0,0,"
                                                "0,0",
                                                "0.100,850,\"0,45\",0.55,0.55,100,100,20,180,0,0,"
                                                "0,0,0,0"})
                                   << Problem::BadValue << 3 << "lambda_V";
    QTest::newRow("number with trailing text")
        << fileWith({"0.000,850,0.45V,0.55,0.55,100,100,20,180,0,0,0,0,0,0"}) << Problem::BadValue
        << 2 << "lambda_V";
    QTest::newRow("blank in a number")
        << fileWith({"0.000,850,0.45,0.55,0.55, 100,100,20,180,0,0,0,0,0,0"}) << Problem::BadValue
        << 2 << "actuator_steps";
    // Ranges are checked too: a voltage above 5.00, a position of 256, a flag of 2 and tps zone 4
    // are refused, while 5.00, 255 and zone 3 pass in the full-scale row.
    QTest::newRow("voltage above full scale")
        << fileWith({"0.000,850,0.45,5.01,0.55,100,100,20,180,0,0,0,0,0,0"}) << Problem::BadValue
        << 2 << "tps_V";
    QTest::newRow("position beyond a byte")
        << fileWith({"0.000,850,0.45,0.55,0.55,100,256,20,180,0,0,0,0,0,0"}) << Problem::BadValue
        << 2 << "default_steps";
    QTest::newRow("flag of 2") << fileWith({"0.000,850,0.45,0.55,0.55,100,100,20,180,2,0,0,0,0,0"})
                               << Problem::BadValue << 2 << "on_gas";
    QTest::newRow("zone 4") << fileWith({"0.000,850,0.45,0.55,0.55,100,100,20,180,0,0,4,0,0,0"})
                            << Problem::BadValue << 2 << "tps_zone";
    QTest::newRow("empty speed") << fileWith({"0.000,,0.45,0.55,0.55,100,100,20,180,0,0,0,0,0,0"})
                                 << Problem::BadValue << 2 << "rpm";
    // Time must be finite, not negative and small enough to become milliseconds. rpm must fit in
    // 64 bits.
    QTest::newRow("negative time")
        << fileWith({"-0.100,850,0.45,0.55,0.55,100,100,20,180,0,0,0,0,0,0"}) << Problem::BadValue
        << 2 << "time_s";
    QTest::newRow("infinite time")
        << fileWith({"inf,850,0.45,0.55,0.55,100,100,20,180,0,0,0,0,0,0"}) << Problem::BadValue << 2
        << "time_s";
    QTest::newRow("huge time") << fileWith({"1e300,850,0.45,0.55,0.55,100,100,20,180,0,0,0,0,0,0"})
                               << Problem::BadValue << 2 << "time_s";
    QTest::newRow("speed beyond 64 bits")
        << fileWith({"0.000,99999999999999999999999,0.45,0.55,0.55,100,100,20,180,0,0,0,0,0,0"})
        << Problem::BadValue << 2 << "rpm";
    QTest::newRow("time going back")
        << fileWith({good, "5.000,850,0.45,0.55,0.55,100,100,20,180,0,0,0,0,0,0",
                     "4.900,850,0.45,0.55,0.55,100,100,20,180,0,0,0,0,0,0"})
        << Problem::TimeGoesBack << 4 << "";
}

void TestDatalog::malformedFilesAreRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(Problem, problem);
    QFETCH(int, line);
    QFETCH(QString, column);

    // parse takes the bytes directly, so no file is involved.
    const Datalog::ReadResult read = Datalog::parse(text);
    QCOMPARE(read.problem, problem);
    QCOMPARE(read.line, line);
    QCOMPARE(read.column, column);
    // Refused whole: nothing half-read reaches a chart.
    QVERIFY(read.rows.isEmpty());
}

// A path with no file and a path that names a folder both give CannotOpen.
void TestDatalog::whatIsNoFileCannotBeOpened()
{
    QCOMPARE(Datalog::read(m_folder->filePath(QStringLiteral("missing.csv"))).problem,
             Problem::CannotOpen);
    QCOMPARE(Datalog::read(m_folder->path()).problem, Problem::CannotOpen);
}

// ------------------------------------------------------------ recording

void TestDatalog::recordingFollowsTheLivePoll()
{
    FakeLink link;
    link.connected = true;
    // The writer records whatever each tick of the poller returns, so the file holds exactly the
    // polled values.
    LivePoller poller(&link, nullptr);
    DatalogWriter writer;
    const QString path = m_folder->filePath(QStringLiteral("poll.csv"));
    QVERIFY(writer.open(path));

    // Block 1 is the slow block and block 0 the fast one; liveBlocks holds what the next read of
    // each returns.
    link.liveBlocks[1] = slowBlock(128, 90, 0x09, 28, 100);
    QList<int> reads;
    for (int tickNumber = 0; tickNumber < 14; ++tickNumber) {
        link.liveBlocks[0] =
            fastBlock(100 - tickNumber, 2 * tickNumber, 28, 0x10, 0x04, 80 + tickNumber);
        // The slow block changes after its first read: rows keep the value
        // read until its next turn (the twelfth tick).
        if (tickNumber == 1)
            link.liveBlocks[1] = slowBlock(128, 70, 0x00, 28, 101);
        // Calls are cleared every tick, so the count below covers only that tick's reads.
        link.clearCalls();
        // record is handed the tick's result and the elapsed time, so recording does not poll
        // again.
        QVERIFY(writer.record(poller, poller.tick(), writer.elapsedMilliseconds()));
        // Recording reads nothing more than the poll.
        reads << link.callsStartingWith(QStringLiteral("ReadLiveBlock")).size();
    }
    QVERIFY(writer.close());
    // Two reads on ticks 0 and 11 and one on every other tick: the fast block is read each tick,
    // the slow block on tick 0 and again on tick 11.
    QCOMPARE(reads, (QList<int>{2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1}));

    const Datalog::ReadResult read = Datalog::read(path);
    QVERIFY(read.ok());
    QCOMPARE(read.rows.size(), 14);
    for (int tickNumber = 0; tickNumber < 14; ++tickNumber) {
        const Row& row = read.rows[tickNumber];
        // The expected rpm goes through the same speedFromPeriod as the recorded one. The slow
        // values change only from row 11, when the new slow block is first read: gas level 90
        // becomes 70, and fuel bits going from 0x09 to 0x00 turn on_gas off.
        QCOMPARE(row.fast.rpm, LiveDecoding::speedFromPeriod(100 - tickNumber));
        QCOMPARE(row.fast.actuatorPosition, 80 + tickNumber);
        QCOMPARE(row.fast.lambdaState, 1);
        QVERIFY(row.fast.cutoff);
        QCOMPARE(row.slow.gasLevel, tickNumber < 11 ? 90 : 70);
        QCOMPARE(row.slow.onGas, tickNumber < 11);
        // Count 128, which the curve puts at 24.84 degrees, is logged as 24.
        QCOMPARE(row.slow.temperature, 24);
        // Times come from elapsedMilliseconds and must never go back, which the reader would
        // refuse in any case.
        if (tickNumber > 0)
            QVERIFY(row.milliseconds >= read.rows[tickNumber - 1].milliseconds);
    }
}

void TestDatalog::droppedLinkStopsTheRows()
{
    FakeLink link;
    link.connected = true;
    LivePoller poller(&link, nullptr);
    DatalogWriter writer;
    const QString path = m_folder->filePath(QStringLiteral("dropped.csv"));
    QVERIFY(writer.open(path));

    for (int tickNumber = 0; tickNumber < 5; ++tickNumber)
        QVERIFY(writer.record(poller, poller.tick(), writer.elapsedMilliseconds()));
    // A refused reading adds no row either.
    link.liveResult = false;
    QVERIFY(writer.record(poller, poller.tick(), writer.elapsedMilliseconds()));
    link.liveResult = true;
    // With the link disconnected, five more ticks still record successfully but add no row.
    link.connected = false;
    for (int tickNumber = 0; tickNumber < 5; ++tickNumber)
        QVERIFY(writer.record(poller, poller.tick(), writer.elapsedMilliseconds()));
    // Only five of the eleven ticks produced rows, and the file stays open through the failures.
    QCOMPARE(writer.rowCount(), 5);
    QVERIFY(writer.isOpen());

    // Closed cleanly: the five rows read back.
    QVERIFY(writer.close());
    QVERIFY(!writer.isOpen());
    const Datalog::ReadResult read = Datalog::read(path);
    QVERIFY(read.ok());
    QCOMPARE(read.rows.size(), 5);
}

// A folder path running through an existing plain file cannot be created, and an empty path is
// refused with the same error.
void TestDatalog::unwritableFolderIsReported_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<DatalogWriter::Error>("error");
    QTest::newRow("under a file") << QStringLiteral("plain.txt/Datalog")
                                  << DatalogWriter::Error::CannotCreateFolder;
    QTest::newRow("no folder at all") << QString() << DatalogWriter::Error::CannotCreateFolder;
}

void TestDatalog::unwritableFolderIsReported()
{
    QFETCH(QString, folder);
    QFETCH(DatalogWriter::Error, error);

    // plain.txt is made for every row, so the path under it always has a file in its way.
    QFile plain(m_folder->filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // An empty folder is passed as it is, not resolved to the temporary folder.
    const QString path = folder.isEmpty() ? folder : m_folder->filePath(folder);
    DatalogWriter writer;
    // create fails, keeps the path it tried and its error, and leaves the writer closed, so a
    // write is refused.
    QVERIFY(!writer.create(path, QDateTime::currentDateTime()));
    QCOMPARE(writer.error(), error);
    QCOMPARE(writer.path(), path);
    QVERIFY(!writer.isOpen());
    QVERIFY(!writer.write(Row{}));

    // A folder where the file should be cannot be opened either.
    const QString taken = m_folder->filePath(QStringLiteral("taken.csv"));
    // A folder already at the file's path makes open fail with CannotOpen, an error distinct from
    // a folder that cannot be created.
    QVERIFY(QDir().mkpath(taken));
    QVERIFY(!writer.open(taken));
    QCOMPARE(writer.error(), DatalogWriter::Error::CannotOpen);
}

void TestDatalog::fullDiskKeepsEveryWholeRow()
{
    const QString path = m_folder->filePath(QStringLiteral("full.csv"));
    const Row row =
        makeRow(0, 2000, 100, 100, 55, 90, 90, 80, 100, true, false, 2, 0, false, false);
    // The length comes from rowText for this very row, so the limit falls inside the third row
    // whatever its formatting.
    const qint64 lineLength = Datalog::rowText(row).size();
    // Room for the header, two rows and half a row.
    auto file = std::make_unique<FillingFile>(path, Header.size() + 1 + lineLength * 5 / 2);
    // Unbuffered, so each row reaches FillingFile on its own write and the third write is the one
    // that fails.
    QVERIFY(file->open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    DatalogWriter writer;
    // The writer takes ownership of the opened file.
    QVERIFY(writer.open(std::move(file)));
    QVERIFY(writer.write(row));
    QVERIFY(writer.write(row));
    // The failing third write sets CannotWrite and closes the writer; after that, a write and
    // close both fail.
    QVERIFY(!writer.write(row));
    QCOMPARE(writer.error(), DatalogWriter::Error::CannotWrite);
    QVERIFY(!writer.isOpen());
    QVERIFY(!writer.write(row));
    QVERIFY(!writer.close());

    // The half row is gone: the file reads, with both whole rows.
    const Datalog::ReadResult read = Datalog::read(path);
    QVERIFY2(read.ok(), qPrintable(QString::number(read.line)));
    QCOMPARE(read.rows.size(), 2);
    QVERIFY(sameValues(read.rows.last(), row));
}

void TestDatalog::filesAreNamedByStartTime()
{
    const QString folder = m_folder->filePath(QStringLiteral("Datalog"));
    const QDateTime start(QDate(2024, 5, 31), QTime(14, 3, 9));
    DatalogWriter first;
    // create makes the missing folder and names the file Datalog_ followed by the start date and
    // time, with dashes as separators.
    QVERIFY(first.create(folder, start));
    QCOMPARE(first.path(), folder + QStringLiteral("/Datalog_2024-05-31_14-03-09.csv"));
    // Two recordings in the same second never share a file.
    DatalogWriter second;
    // A second writer with the same start finds that name taken and adds _2.
    QVERIFY(second.create(folder, start));
    QCOMPARE(second.path(), folder + QStringLiteral("/Datalog_2024-05-31_14-03-09_2.csv"));
    QVERIFY(first.close());
    QVERIFY(second.close());
    // create writes the header at once, so a recording closed without rows still reads as a
    // datalog.
    QCOMPARE(readAll(first.path()), Header + '\n');
}

// The Datalog folder sits beside the configurations folder in the same parent. A trailing
// separator changes nothing, and an empty input gives an empty result.
void TestDatalog::folderBesideTheConfigurations_data()
{
    QTest::addColumn<QString>("configurations");
    QTest::addColumn<QString>("datalog");
    QTest::newRow("program folder") << "/opt/miravo/Configurazioni"
                                    << "/opt/miravo/Datalog";
    QTest::newRow("trailing separator") << "/opt/miravo/Configurazioni/"
                                        << "/opt/miravo/Datalog";
    QTest::newRow("no settings") << ""
                                 << "";
}

void TestDatalog::folderBesideTheConfigurations()
{
    QFETCH(QString, configurations);
    QFETCH(QString, datalog);
    QCOMPARE(Datalog::folderBeside(configurations), datalog);
}

QTEST_GUILESS_MAIN(TestDatalog)
#include "tst_datalog.moc"
