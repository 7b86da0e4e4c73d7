/*
 * Drives the link library, loaded from the program's binary folder, against an ecu-sim process on
 * a pseudo-terminal and against the library's built-in simulated ECU, which is chosen by setting
 * the port variable to "sim". For every test function and data row, init loads the library,
 * attaches a StateRecorder that keeps each connection change, and clears the port and
 * simulator-option variables; cleanup unloads the library and stops any ecu-sim. The helpers start
 * ecu-sim and point the port variable at its terminal, then connect and start communication.
 * Parameter reads go into cells prefilled with a sentinel, so any cell the link leaves unwritten
 * shows up. The loss tests create a file in the temporary folder to make the simulated ECU lose
 * its adapter or cable, and remove it to bring it back. PortChoice's port numbering and naming are
 * checked directly from data rows.
 */
#include "EcuLink.h"
#include "EcuSimProcess.h"
#include "LinkLibrary.h"
#include "PortChoice.h"
#include "TestPaths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Keeps every connected flag passed to LinkStateChanged, in order, so a test can compare the exact
// sequence of reports: one connect followed by one loss gives {true, false}, and a change reported
// twice would show up as a repeated entry.
class StateRecorder final : public LinkScreen
{
public:
    void LinkStateChanged(bool connected) override { states << connected; }
    QList<bool> states;
};

using Cells = QVector<int>;
// Sentinel written into every cell before a read; a result that still holds it means the link did
// not write that cell.
constexpr int Untouched = -7;

} // namespace

// The link library, loaded as the program loads it, against ecu-sim on a
// pseudo-terminal (and against its own built-in simulated ECU).
class TestSerialLink : public QObject
{
    Q_OBJECT

private slots:
    // init and cleanup run around each test function and each data row, so every row starts with a
    // newly loaded library, an empty recorder and no port variables set.
    void init();
    void cleanup();

    void operationsWithoutConnectionFailAtOnce();
    void connectsIdentifiesAndReportsEachChangeOnce();
    void readsParameters_data();
    void readsParameters();
    void writesParameters_data();
    void writesParameters();
    void writesElements_data();
    void writesElements();
    void refusesValuesThatCannotTravelWithoutSending();
    void readsLiveBlocks();
    void drivesTheIndicator();
    void erasesAndStaysBusy();
    void repeatsRecoverLostAnswers_data();
    void repeatsRecoverLostAnswers();
    void silentEcuClosesTheConnectionOnce();
    void portsThatCannotBeOpenedSayWhy_data();
    void portsThatCannotBeOpenedSayWhy();
    void builtInSimulatedEcu();
    void builtInSimulatedEcuLosesItsAdapterOrCable_data();
    void builtInSimulatedEcuLosesItsAdapterOrCable();
    void standAloneEcuLosesItsAdapterOrCable_data();
    void standAloneEcuLosesItsAdapterOrCable();
    void pacedStandAloneEcuAnswersInTime_data();
    void pacedStandAloneEcuAnswersInTime();
    void portNumbers_data();
    void portNumbers();
    void portNames_data();
    void portNames();
    void portNameIsCutToTheBuffer();

private:
    // Starts ecu-sim with these arguments and points MIRAVO_PORT at it.
    void startSim(const QStringList& arguments = {});
    // The link's PortName.
    QString portName();
    // Fails the test if ecu-sim does not start, Connect fails or StartCommunication does not
    // return 1; once it succeeds, the recorder holds {true}.
    void connectToSim(const QStringList& arguments = {});
    // The result of ReadParameter is ignored here, so callers judge success only from the cells: a
    // refused read returns count copies of Untouched.
    Cells read(int code, int count);
    // A log file for ecu-sim that holds nothing yet.
    QString freshLogPath() const;
    // One line per request that ecu-sim received, counted by newline characters; returns -1 when
    // the log cannot be opened, for example before ecu-sim has written anything.
    int loggedRequests() const;
    // The file whose presence pulls the ECU's cable or adapter out; not
    // there yet.
    QString pulledPath() const;
    // Pulls out what the simulated ECU was told to pull with the file.
    void pullOut();
    // Reads until the link reports the ECU lost; then a probe finds nothing.
    void readUntilLost(int reads, int failure);
    // The connection that follows a probe that found the ECU again.
    void reconnect();

    // Loaded again in each init and unloaded in each cleanup; m_link points into it and is valid
    // only between the two.
    LinkLibrary m_library;
    EcuLink* m_link = nullptr;
    // The link keeps a pointer to this recorder, so it has to outlive every attached link; as a
    // member, it does.
    StateRecorder m_recorder;
    std::unique_ptr<EcuSimProcess> m_sim;
    // The folder lasts as long as the test object, across all rows, which is why freshLogPath and
    // pulledPath delete earlier files first.
    QTemporaryDir m_folder;
};

void TestSerialLink::init()
{
    QString errorText;
    QVERIFY2(m_library.load(QStringLiteral(MIRAVO_BIN_DIR), &errorText), qPrintable(errorText));
    m_link = m_library.link();
    m_recorder.states.clear();
    // Attached before any Connect, so the first change to connected is recorded.
    m_link->AttachScreen(&m_recorder);
    // Connect reads these variables, so a port or simulator options left over from an earlier test
    // would otherwise carry into this one.
    qunsetenv(PortChoice::PortVariable);
    qunsetenv(PortChoice::SimOptionsVariable);
}

void TestSerialLink::cleanup()
{
    // The link belongs to the library, so the pointer is cleared once the library is unloaded.
    m_library.unload();
    m_link = nullptr;
    // A stop that fails marks the test as failed, even though it happens in cleanup.
    if (m_sim)
        QVERIFY(m_sim->stop());
    m_sim.reset();
    qunsetenv(PortChoice::PortVariable);
    qunsetenv(PortChoice::SimOptionsVariable);
}

void TestSerialLink::startSim(const QStringList& arguments)
{
    m_sim = std::make_unique<EcuSimProcess>();
    QString errorText;
    QVERIFY2(m_sim->start(arguments, &errorText), qPrintable(errorText));
    // Set only after start succeeds, because the terminal path exists only from then on; Connect
    // opens whatever this variable names.
    qputenv(PortChoice::PortVariable, m_sim->path().toLocal8Bit());
}

void TestSerialLink::connectToSim(const QStringList& arguments)
{
    startSim(arguments);
    QVERIFY(m_link->Connect());
    QCOMPARE(m_link->StartCommunication(), 1);
}

Cells TestSerialLink::read(int code, int count)
{
    Cells cells(count, Untouched);
    m_link->ReadParameter(code, cells.data());
    return cells;
}

QString TestSerialLink::freshLogPath() const
{
    const QString path = m_folder.filePath(QStringLiteral("requests.log"));
    // Deleting the log first makes loggedRequests count only the requests of the current row.
    QFile::remove(path);
    return path;
}

int TestSerialLink::loggedRequests() const
{
    QFile log(m_folder.filePath(QStringLiteral("requests.log")));
    if (!log.open(QIODevice::ReadOnly))
        return -1;
    // A last line without a trailing newline would not be counted.
    return log.readAll().count('\n');
}

QString TestSerialLink::pulledPath() const
{
    const QString path = m_folder.filePath(QStringLiteral("pulled"));
    // Returned missing on purpose: the ECU stays in place until pullOut creates the file.
    QFile::remove(path);
    return path;
}

void TestSerialLink::pullOut()
{
    // First confirms that the ECU answers, with parameter 2's value 50, so any failure after this
    // is caused by the pull.
    QCOMPARE(read(2, 1), Cells{50});
    QFile pulled(m_folder.filePath(QStringLiteral("pulled")));
    // Opening for writing creates the file empty; only its presence matters, and it is closed when
    // the QFile goes out of scope.
    QVERIFY(pulled.open(QIODevice::WriteOnly));
}

void TestSerialLink::readUntilLost(int reads, int failure)
{
    // Each of the first reads fails while the link still counts as connected; with reads equal to
    // 0 the loss must already have happened, with no read at all.
    for (int i = 0; i < reads; ++i) {
        QCOMPARE(m_link->IsConnected(), 1);
        QCOMPARE(read(2, 1), Cells{Untouched});
    }
    QCOMPARE(m_link->IsConnected(), 0);
    QCOMPARE(m_link->LastFailure(), failure);
    // Exactly one true and one false: the loss is reported once, not once per failed read.
    QCOMPARE(m_recorder.states, (QList<bool>{true, false}));
    // While the file exists, a probe finds no ECU.
    QCOMPARE(m_link->Probe(), 0);
}

void TestSerialLink::reconnect()
{
    // Connecting again adds a third entry, so a reconnection is reported exactly once.
    QVERIFY(m_link->Connect());
    QCOMPARE(m_link->StartCommunication(), 1);
    QCOMPARE(read(2, 1), Cells{50});
    QCOMPARE(m_recorder.states, (QList<bool>{true, false, true}));
}

void TestSerialLink::operationsWithoutConnectionFailAtOnce()
{
    // Every call below must fail at once and leave its outputs alone, because no port has been
    // opened.
    unsigned char buffer[20] = {};
    int size = 20;
    int cell = Untouched;
    QCOMPARE(m_link->IsConnected(), 0);
    // No port was opened: there is no name to give.
    QCOMPARE(portName(), QString());
    QCOMPARE(m_link->StartCommunication(), 0);
    QVERIFY(!m_link->ReadParameter(2, &cell));
    // A refused read leaves the cell as it was.
    QCOMPARE(cell, Untouched);
    QVERIFY(!m_link->WriteParameter(2, 36));
    QVERIFY(!m_link->WriteElement(61, 0, 1));
    QVERIFY(!m_link->ReadLiveBlock(0, buffer, &size));
    QVERIFY(!m_link->ReadIdentification(buffer));
    QVERIFY(!m_link->DriveIndicator(10, -1));
    // Disconnecting with nothing open reports no change.
    m_link->Disconnect();
    QCOMPARE(m_recorder.states, QList<bool>{});

    // A port that does not exist makes Connect fail, and nothing opens as a side effect.
    qputenv(PortChoice::PortVariable, "/dev/no-such-port");
    QVERIFY(!m_link->Connect());
    QVERIFY(!m_link->ReadIdentification(buffer));
    QCOMPARE(m_link->IsConnected(), 0);
}

void TestSerialLink::connectsIdentifiesAndReportsEachChangeOnce()
{
    // These arguments set the four identification bytes in the order hardware, kind, features,
    // version: 9, 35, 0, 42 become 0x09, 0x23, 0x00, 0x2a.
    startSim({"--hardware", "9", "--kind", "35", "--features", "0", "--version", "42"});
    QVERIFY(m_link->Connect());
    // Connect only opens the port: nothing counts as connected, and nothing is reported, until
    // StartCommunication succeeds.
    QCOMPARE(m_link->IsConnected(), 0);
    QCOMPARE(m_recorder.states, QList<bool>{});
    QCOMPARE(m_link->StartCommunication(), 1);
    QCOMPARE(m_link->IsConnected(), 1);
    QCOMPARE(m_recorder.states, QList<bool>{true});

    unsigned char identification[4] = {};
    QVERIFY(m_link->ReadIdentification(identification));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(identification), 4),
             QByteArray("\x09\x23\x00\x2a", 4));
    // The terminal number is the last path component, so /dev/pts/7 gives 7 and PortNumber gives
    // PseudoTerminalBase + 7, which the portNumbers rows expect to be 207.
    const int terminal = m_sim->path().section('/', -1).toInt();
    QCOMPARE(m_link->PortNumber(), PortChoice::PseudoTerminalBase + terminal);
    QCOMPARE(portName(), QStringLiteral("pts/%1").arg(terminal));

    // Asked again while open: nothing changes, nothing is reported again.
    QVERIFY(m_link->Connect());
    // A second StartCommunication on an open connection still returns 1.
    QCOMPARE(m_link->StartCommunication(), 1);
    QCOMPARE(m_recorder.states, QList<bool>{true});

    m_link->Disconnect();
    QCOMPARE(m_link->IsConnected(), 0);
    // The second Disconnect finds nothing open and adds no entry.
    m_link->Disconnect();
    QCOMPARE(m_recorder.states, (QList<bool>{true, false}));
    QVERIFY(!m_link->ReadIdentification(identification));

    // A null interface reports nothing.
    m_link->AttachScreen(nullptr);
    // With no screen attached, a full connect and disconnect leaves the recorded list unchanged.
    QVERIFY(m_link->Connect());
    QCOMPARE(m_link->StartCommunication(), 1);
    m_link->Disconnect();
    QCOMPARE(m_recorder.states, (QList<bool>{true, false}));
}

void TestSerialLink::readsParameters_data()
{
    // The size of expected sets how many cells are passed in. In these rows the code's low byte is
    // the parameter number (0x3119 is 25, 0x613c is 60, 0x613d is 61) and the bits from 12 upward
    // match the cell count (3, 2, 6).
    QTest::addColumn<int>("code");
    QTest::addColumn<Cells>("expected");
    QTest::addColumn<bool>("filled");
    const Cells one{Untouched};
    QTest::newRow("plain byte") << 2 << Cells{50} << true;
    QTest::newRow("word with extra code bit") << 0x207 << Cells{0} << true;
    QTest::newRow("array of 3") << 0x3119 << Cells{0, 102, 178} << true;
    QTest::newRow("array of 2") << 0x211b << Cells{28, 28} << true;
    QTest::newRow("array of 6") << 0x613c << Cells{25, 55, 114, 161, 215, 225} << true;
    QTest::newRow("array of 6, gauge") << 0x613d << Cells{20, 50, 100, 150, 200, 250} << true;
    // Parameter 60 on its own, without the count bits, is refused and its one cell stays
    // untouched.
    QTest::newRow("bare number of an array") << 60 << one << false;
    QTest::newRow("array code with the wrong count")
        << 0x213c << Cells{Untouched, Untouched} << false;
    QTest::newRow("write-only customer code") << 64 << one << false;
    QTest::newRow("no such parameter") << 99 << one << false;
    QTest::newRow("negative code") << -1 << one << false;
}

void TestSerialLink::readsParameters()
{
    QFETCH(int, code);
    QFETCH(Cells, expected);
    QFETCH(bool, filled);
    // Each row opens its own connection, and the last check shows that a refused read does not
    // close it.
    connectToSim({"--engine", "0"});
    Cells cells(expected.size(), Untouched);
    QCOMPARE(m_link->ReadParameter(code, cells.data()), filled);
    QCOMPARE(cells, expected);
    QCOMPARE(m_link->IsConnected(), 1);
}

void TestSerialLink::writesParameters_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("raw");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("readCode");
    QTest::addColumn<Cells>("readBack");
    // readCode and readBack say what is read afterwards to show whether the write took effect;
    // 0x207 is written in full but read back through the bare code 7.
    QTest::newRow("byte") << 56 << 57 << true << 56 << Cells{57};
    // Parameter 2 holds a byte, so 256 is refused and the value stays at 50.
    QTest::newRow("byte too big") << 2 << 256 << false << 2 << Cells{50};
    QTest::newRow("word, full code") << 0x207 << 65535 << true << 7 << Cells{65535};
    QTest::newRow("fault bits cleared") << 53 << 0 << true << 53 << Cells{0};
    // Parameter 53 accepts only 0; writing 1 is refused.
    QTest::newRow("fault bits set") << 53 << 1 << false << 53 << Cells{0};
    // Code 64 cannot be read, so these rows check through parameter 2 that nothing else changed:
    // 999 is accepted and 1000 refused.
    QTest::newRow("customer code") << 64 << 999 << true << 2 << Cells{50};
    QTest::newRow("customer code too big") << 64 << 1000 << false << 2 << Cells{50};
    // Parameter 25 is an array, so a plain write is refused and all three cells keep their values.
    QTest::newRow("array by WRITE") << 25 << 1 << false << 0x3119 << Cells{0, 102, 178};
    QTest::newRow("no such parameter") << 99 << 1 << false << 99 << Cells{Untouched};
    // Accepted by the link but refused by ecu-sim because of --refuse 57, so 57 still reads 0.
    QTest::newRow("refused by the ECU") << 57 << 10 << false << 57 << Cells{0};
}

void TestSerialLink::writesParameters()
{
    QFETCH(int, code);
    QFETCH(int, raw);
    QFETCH(bool, accepted);
    QFETCH(int, readCode);
    QFETCH(Cells, readBack);
    connectToSim({"--engine", "0", "--refuse", "57"});
    QCOMPARE(m_link->WriteParameter(code, raw), accepted);
    QCOMPARE(read(readCode, readBack.size()), readBack);
}

void TestSerialLink::writesElements_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("raw");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<Cells>("gauge");
    // After each row, all six cells of the gauge are read back, so a refused write shows as every
    // cell still at these factory values.
    const Cells factory{20, 50, 100, 150, 200, 250};
    QTest::newRow("full code") << 0x613d << 2 << 99 << true << Cells{20, 50, 99, 150, 200, 250};
    QTest::newRow("bare number") << 61 << 5 << 7 << true << Cells{20, 50, 100, 150, 200, 7};
    // Valid indices are 0 to 5 for this six-cell array; 6, -1 and 256 are refused.
    QTest::newRow("index past the end") << 61 << 6 << 1 << false << factory;
    QTest::newRow("value too big") << 61 << 0 << 256 << false << factory;
    // A plain parameter has no elements, so WriteElement refuses it.
    QTest::newRow("plain parameter") << 2 << 0 << 36 << false << factory;
    QTest::newRow("negative index") << 61 << -1 << 1 << false << factory;
    QTest::newRow("index over a byte") << 61 << 256 << 1 << false << factory;
    // Code 0 with index 0 and value 0 is the erase (see erasesAndStaysBusy); with value 1 it is
    // refused.
    QTest::newRow("erase asked wrongly") << 0 << 0 << 1 << false << factory;
}

void TestSerialLink::writesElements()
{
    QFETCH(int, code);
    QFETCH(int, index);
    QFETCH(int, raw);
    QFETCH(bool, accepted);
    QFETCH(Cells, gauge);
    connectToSim({"--engine", "0"});
    QCOMPARE(m_link->WriteElement(code, index, raw), accepted);
    QCOMPARE(read(0x613d, 6), gauge);
}

void TestSerialLink::refusesValuesThatCannotTravelWithoutSending()
{
    connectToSim({"--log", freshLogPath()});
    const int before = loggedRequests();
    // The only request so far is the HELLO sent by StartCommunication.
    QCOMPARE(before, 1); // HELLO
    // Each of these calls must be refused before anything is sent: the unchanged request count
    // below shows that none of them reached the line.
    QVERIFY(!m_link->WriteParameter(2, -1));
    QVERIFY(!m_link->WriteParameter(2, 65536));
    QVERIFY(!m_link->WriteElement(61, 0, -1));
    QVERIFY(!m_link->WriteElement(61, 0, 70000));
    QVERIFY(!m_link->DriveIndicator(256, -1));
    QVERIFY(!m_link->DriveIndicator(-1, -1));
    QVERIFY(!m_link->ReadParameter(2, nullptr));
    QCOMPARE(loggedRequests(), before);
    QCOMPARE(m_link->IsConnected(), 1);
}

void TestSerialLink::readsLiveBlocks()
{
    connectToSim();
    unsigned char buffer[20];
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);
    int size = 19;
    // A buffer that holds 19 bytes is refused, since a block needs 20, and the buffer is not
    // touched at all (it keeps 0xEE).
    QVERIFY(!m_link->ReadLiveBlock(0, buffer, &size));
    QCOMPARE(buffer[0], 0xEE);
    // size is both input and output; it is set back to 20 before the reads that should succeed.
    size = 20;
    QVERIFY(m_link->ReadLiveBlock(1, buffer, &size));
    QCOMPARE(size, 20);
    QVERIFY(buffer[0] > 0 && buffer[0] < 255); // a temperature count
    QCOMPARE(int(buffer[4]), 100);             // the factory default position
    // Bytes 5 to 19 of block 1 are zero.
    QCOMPARE(std::count(buffer + 5, buffer + 20, 0), 15);
    // There is no block 2.
    QVERIFY(!m_link->ReadLiveBlock(2, buffer, &size));
    // The engine starts within a few seconds: a period count that makes sense.
    QTRY_VERIFY_WITH_TIMEOUT(m_link->ReadLiveBlock(0, buffer, &size) && buffer[0] > 0, 8000);
    QVERIFY(buffer[0] < 255);
    QCOMPARE(m_link->IsConnected(), 1);
}

void TestSerialLink::drivesTheIndicator()
{
    connectToSim({"--engine", "0"});
    QVERIFY(m_link->DriveIndicator(200, -1));
    QVERIFY(m_link->DriveIndicator(0, -1));
    QVERIFY(!m_link->DriveIndicator(300, -1));
}

void TestSerialLink::erasesAndStaysBusy()
{
    // Shorter than the ECU's own 2 s, which tst_linkexchange goes through on
    // a clock it moves.
    constexpr int BusyMs = 300;
    connectToSim({"--busy-ms", QString::number(BusyMs), "--engine", "0"});
    // Values are changed first so the erase can be seen: afterwards parameter 56 reads its default
    // of 60 and the gauge reads its factory values again.
    QVERIFY(m_link->WriteParameter(56, 57));
    QVERIFY(m_link->WriteElement(0x613d, 0, 1));
    QElapsedTimer sinceErase;
    sinceErase.start();
    // The erase itself is accepted, and the failure stays None.
    QVERIFY(m_link->WriteElement(0, 0, 0));
    QCOMPARE(m_link->LastFailure(), int(LinkFailureNone));
    // Busy: answers, but nothing is done.
    QVERIFY(!m_link->WriteParameter(2, 36));
    QCOMPARE(m_link->LastFailure(), int(LinkFailureBusy));
    QCOMPARE(read(56, 1), Cells{Untouched});
    QCOMPARE(m_link->LastFailure(), int(LinkFailureBusy));
    // Polled until the ECU answers again; the timeout allows the busy time plus 3 s.
    QTRY_VERIFY_WITH_TIMEOUT(read(56, 1) != Cells{Untouched}, BusyMs + 3000);
    QCOMPARE(m_link->LastFailure(), int(LinkFailureNone));
    // Allows 100 ms of slack between the test's timer and ecu-sim's.
    QVERIFY(sinceErase.elapsed() >= BusyMs - 100);
    // Busy answers are answers: the connection stayed.
    QCOMPARE(m_link->IsConnected(), 1);
    QCOMPARE(m_recorder.states, QList<bool>{true});
    QCOMPARE(read(56, 1), Cells{60});
    QCOMPARE(read(0x613d, 6), (Cells{20, 50, 100, 150, 200, 250}));
}

void TestSerialLink::repeatsRecoverLostAnswers_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Each row's faults come up within the two rounds of the test; each
    // lost answer costs the link's whole answer timeout. How many repeats
    // each fault costs is counted exactly in tst_linkexchange.
    QTest::newRow("every 2nd answer lost") << QStringList{"--drop", "2"};
    QTest::newRow("every 3rd answer lost") << QStringList{"--drop", "3"};
    QTest::newRow("every 2nd answer garbled") << QStringList{"--garble", "2"};
    QTest::newRow("lost and garbled") << QStringList{"--drop", "3", "--garble", "5"};
}

void TestSerialLink::repeatsRecoverLostAnswers()
{
    QFETCH(QStringList, arguments);
    constexpr int Rounds = 2;
    // Each round writes 36 or 37 and reads it back, which alternates the value so that a repeated
    // stale answer would not pass.
    connectToSim(arguments << "--engine"
                           << "0"
                           << "--log" << freshLogPath());
    for (int i = 0; i < Rounds; ++i) {
        QVERIFY(m_link->WriteParameter(2, 36 + i % 2));
        QCOMPARE(read(2, 1), Cells{36 + i % 2});
    }
    QCOMPARE(m_link->IsConnected(), 1);
    QCOMPARE(m_recorder.states, QList<bool>{true});
    // The faults were met: more requests than HELLO and the exchanges.
    QVERIFY2(loggedRequests() > 1 + 2 * Rounds, qPrintable(QString::number(loggedRequests())));
}

void TestSerialLink::silentEcuClosesTheConnectionOnce()
{
    // HELLO, IDENT, one READ answered; then nothing.
    connectToSim({"--silent-after", "3", "--log", freshLogPath()});
    unsigned char identification[4];
    QVERIFY(m_link->ReadIdentification(identification));
    QCOMPARE(read(2, 1), Cells{50});
    // Three failed reads: the link stays connected through the first two and closes after the
    // third, with NoAnswer as the failure.
    for (int failed = 1; failed <= 3; ++failed) {
        QCOMPARE(m_link->IsConnected(), 1);
        QCOMPARE(read(2, 1), Cells{Untouched});
    }
    QCOMPARE(m_link->IsConnected(), 0);
    QCOMPARE(m_link->LastFailure(), int(LinkFailureNoAnswer));
    QCOMPARE(m_recorder.states, (QList<bool>{true, false}));
    // How many requests that took is counted exactly on a faulty test line
    // (tst_linkexchange), where no slow machine adds a repeat.
    const int sent = loggedRequests();
    // Closed: nothing more is sent, nothing more is reported.
    QVERIFY(!m_link->ReadIdentification(identification));
    QVERIFY(!m_link->WriteParameter(2, 36));
    m_link->Disconnect();
    QCOMPARE(loggedRequests(), sent);
    QCOMPARE(m_recorder.states, (QList<bool>{true, false}));
}

void TestSerialLink::portsThatCannotBeOpenedSayWhy_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("failure");
    // Another program's open port is reported by QSerialPort as a
    // PermissionError (its lock file), as a port we may not open would be.
    QTest::newRow("port held open elsewhere") << true << int(LinkFailurePortInUse);
    QTest::newRow("port that does not exist") << false << int(LinkFailurePortUnavailable);
}

void TestSerialLink::portsThatCannotBeOpenedSayWhy()
{
    QFETCH(bool, held);
    QFETCH(int, failure);
    startSim();
    // Created in both rows but opened only when held; while it holds the terminal, the link's own
    // open fails with PortInUse.
    QSerialPort holder(m_sim->path());
    if (held)
        QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));
    else
        qputenv(PortChoice::PortVariable, "/dev/no-such-port");
    // A failed Connect leaves no port name and no connection.
    QVERIFY(!m_link->Connect());
    QCOMPARE(m_link->LastFailure(), failure);
    QCOMPARE(m_link->IsConnected(), 0);
    QCOMPARE(portName(), QString());
    // Let go, the same port opens and the failure is forgotten.
    holder.close();
    // The variable is set again for the row that changed it, and a successful Connect resets
    // LastFailure to None.
    qputenv(PortChoice::PortVariable, m_sim->path().toLocal8Bit());
    QVERIFY(m_link->Connect());
    QCOMPARE(m_link->LastFailure(), int(LinkFailureNone));
    QCOMPARE(m_link->StartCommunication(), 1);
}

void TestSerialLink::builtInSimulatedEcu()
{
    qputenv(PortChoice::PortVariable, "sim");
    // Paced as the real line: every answer still comes within the deadline.
    qputenv(PortChoice::SimOptionsVariable, "kind=2,version=31,silent-after=5,baud=19200");
    // The link warns about options it does not know.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("simulator option")));
    QVERIFY(m_link->Connect());
    QCOMPARE(m_link->PortNumber(), PortChoice::SimPortNumber);
    QCOMPARE(portName(), QStringLiteral("SIM"));
    QCOMPARE(m_link->StartCommunication(), 1);
    unsigned char identification[4] = {};
    QVERIFY(m_link->ReadIdentification(identification));
    // kind=2 and version=31 appear as the second byte and the last byte, 0x02 and 0x1f.
    QCOMPARE(QByteArray(reinterpret_cast<char*>(identification), 4),
             QByteArray("\x07\x02\x01\x1f", 4));
    QVERIFY(m_link->WriteParameter(56, 57));
    QCOMPARE(read(56, 1), Cells{57});
    unsigned char block[20];
    int size = 20;
    QVERIFY(m_link->ReadLiveBlock(1, block, &size));
    // Silent from here on: the third failed exchange closes the connection.
    for (int i = 0; i < 3; ++i)
        QVERIFY(!m_link->ReadLiveBlock(0, block, &size));
    QCOMPARE(m_link->IsConnected(), 0);
    QCOMPARE(m_recorder.states, (QList<bool>{true, false}));
}

void TestSerialLink::builtInSimulatedEcuLosesItsAdapterOrCable_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("readsUntilLost");
    QTest::addColumn<int>("failure");
    // A port that vanished is lost at its first failed exchange; a silent
    // ECU only after three.
    QTest::newRow("adapter pulled out")
        << "adapter-pulled-file" << 1 << int(LinkFailurePortUnavailable);
    // Removing the adapter makes the port vanish, so the link is lost at its first failed exchange
    // with PortUnavailable; removing the cable only silences the ECU, so it takes three failures
    // and ends with NoAnswer.
    QTest::newRow("cable pulled out") << "cable-pulled-file" << 3 << int(LinkFailureNoAnswer);
}

void TestSerialLink::builtInSimulatedEcuLosesItsAdapterOrCable()
{
    QFETCH(QString, option);
    QFETCH(int, readsUntilLost);
    QFETCH(int, failure);
    const QString pulled = pulledPath();
    qputenv(PortChoice::PortVariable, "sim");
    qputenv(PortChoice::SimOptionsVariable,
            QStringLiteral("engine=0,%1=%2").arg(option, pulled).toLocal8Bit());
    QVERIFY(m_link->Connect());
    QCOMPARE(m_link->StartCommunication(), 1);
    pullOut();
    readUntilLost(readsUntilLost, failure);
    // A QCOMPARE that fails inside a helper returns only from that helper, so the test stops here
    // rather than going on in a broken state.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QFile::remove(pulled));
    // Once the file is gone, a probe finds the ECU again before the new connection is made.
    QCOMPARE(m_link->Probe(), 1);
    reconnect();
}

void TestSerialLink::standAloneEcuLosesItsAdapterOrCable_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("readsUntilLost");
    QTest::addColumn<int>("failure");
    // Whether the terminal goes away, and its link with it.
    QTest::addColumn<bool>("portGoes");
    // While nothing is asked: the port's own hang-up tells it, with no read.
    QTest::newRow("adapter pulled out")
        << "--adapter-pulled-file" << 0 << int(LinkFailurePortUnavailable) << true;
    QTest::newRow("cable pulled out")
        << "--cable-pulled-file" << 3 << int(LinkFailureNoAnswer) << false;
}

void TestSerialLink::standAloneEcuLosesItsAdapterOrCable()
{
    QFETCH(QString, option);
    QFETCH(int, readsUntilLost);
    QFETCH(int, failure);
    QFETCH(bool, portGoes);
    constexpr int TimeoutMs = 5000;
    const QString pulled = pulledPath();
    // QSerialPort locks a port by its file name: one of this folder's own.
    const QString link =
        m_folder.filePath(QStringLiteral("ecu-") + QFileInfo(m_folder.path()).fileName());
    startSim({"--engine", "0", "--link", link, option, pulled});
    // ecu-sim keeps the symbolic link pointing at its current terminal.
    QCOMPARE(QFileInfo(link).symLinkTarget(), m_sim->path());
    qputenv(PortChoice::PortVariable, link.toLocal8Bit());
    QVERIFY(m_link->Connect());
    QCOMPARE(m_link->StartCommunication(), 1);
    pullOut();
    if (portGoes) {
        // The link removes itself with the terminal, and the link then closes on the hang-up
        // without anyone asking it to.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo(link).isSymLink(), TimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_link->IsConnected(), 0, TimeoutMs);
    }
    readUntilLost(readsUntilLost, failure);
    if (QTest::currentTestFailed())
        return;
    // The symbolic link is gone only in the row where the terminal went away.
    QCOMPARE(QFileInfo(link).isSymLink(), !portGoes);
    // Back: a new terminal, under the same link, which the program's probes find.
    QVERIFY(QFile::remove(pulled));
    // ecu-sim opens a new terminal under the same link name, so the probe is retried until it
    // finds it there.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(link).isSymLink(), TimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_link->Probe(), 1, TimeoutMs);
    reconnect();
}

void TestSerialLink::pacedStandAloneEcuAnswersInTime_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Both rows pace ecu-sim like a real line, at 19200 and 9600 baud, and a six-cell read must
    // still arrive within the link's deadline.
    QTest::newRow("--baud") << QStringList{"--engine", "0", "--baud", "19200"};
    QTest::newRow("--options") << QStringList{"--options", "engine=0,baud=9600"};
}

void TestSerialLink::pacedStandAloneEcuAnswersInTime()
{
    QFETCH(QStringList, arguments);
    connectToSim(arguments);
    QCOMPARE(read(0x613c, 6), (Cells{25, 55, 114, 161, 215, 225}));
    QVERIFY(m_link->WriteParameter(56, 57));
    QCOMPARE(read(56, 1), Cells{57});
    QCOMPARE(m_link->IsConnected(), 1);
}

void TestSerialLink::portNumbers_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("number");
    // ttySn gives n and COMn gives n - 1; USB and modem-class adapters give 100 whatever their
    // index; pts/n gives 200 + n; "sim" gives 255.
    QTest::newRow("first serial port") << "/dev/ttyS0" << 0;
    QTest::newRow("fourth serial port") << "ttyS3" << 3;
    QTest::newRow("Windows COM3") << "COM3" << 2;
    QTest::newRow("USB adapter") << "/dev/ttyUSB0" << 100;
    QTest::newRow("USB modem-class") << "/dev/ttyACM1" << 100;
    QTest::newRow("pseudo-terminal") << "/dev/pts/7" << 207;
    QTest::newRow("built-in simulated ECU") << "sim" << 255;
}

void TestSerialLink::portNumbers()
{
    QFETCH(QString, port);
    QFETCH(int, number);
    QCOMPARE(PortChoice::portNumberOf(port), number);
}

void TestSerialLink::portNames_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("usbAdapter");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("name");
    QTest::newRow("Linux serial port") << "/dev/ttyS0" << false << false << "ttyS0";
    QTest::newRow("Linux USB adapter") << "/dev/ttyUSB0" << true << false << "ttyUSB0";
    QTest::newRow("Linux modem-class adapter") << "/dev/ttyACM1" << true << false << "ttyACM1";
    QTest::newRow("pseudo-terminal") << "/dev/pts/7" << false << false << "pts/7";
    QTest::newRow("device without its folder") << "ttyS3" << false << false << "ttyS3";
    QTest::newRow("Windows COM3") << "COM3" << false << true << "COM3";
    QTest::newRow("Windows COM12 by its device path") << "\\\\.\\COM12" << false << true << "COM12";
    QTest::newRow("Windows lower case") << "com4" << false << true << "COM4";
    QTest::newRow("Windows USB adapter") << "COM7" << true << true << "USB";
    QTest::newRow("simulated ECU, Linux") << "sim" << false << false << "SIM";
    QTest::newRow("simulated ECU, Windows") << "sim" << false << true << "SIM";
}

void TestSerialLink::portNames()
{
    QFETCH(QString, port);
    QFETCH(bool, usbAdapter);
    QFETCH(bool, windows);
    QFETCH(QString, name);
    const auto naming = windows ? PortChoice::PortNaming::Windows : PortChoice::PortNaming::Unix;
    QCOMPARE(PortChoice::portNameFor(port, usbAdapter, naming), name);
}

void TestSerialLink::portNameIsCutToTheBuffer()
{
    qputenv(PortChoice::PortVariable, "sim");
    QVERIFY(m_link->Connect());
    char buffer[3] = {'x', 'x', 'x'};
    // The full length, 3 for "SIM", is returned even though only two characters and the terminator
    // fit into three bytes.
    QCOMPARE(m_link->PortName(buffer, 3), 3);
    QCOMPARE(QByteArray(buffer), QByteArray("SI"));
    // With no buffer, the call still returns the length, so a caller can size a buffer before
    // asking.
    QCOMPARE(m_link->PortName(nullptr, 0), 3);
}

QString TestSerialLink::portName()
{
    char buffer[64] = {};
    // Uses the returned length, so a link with no open port gives an empty string.
    const int length = m_link->PortName(buffer, sizeof buffer);
    return QString::fromUtf8(buffer, length);
}

QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_seriallink.moc"
