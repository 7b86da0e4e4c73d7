#include "FaultyTransport.h"
#include "Frames.h"
#include "PortChoice.h"
#include "ScriptedTransport.h"
#include "SerialEcuLink.h"
#include "SimEcu.h"
#include "Transport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>

using namespace Frames;

namespace {

using Pieces = QList<QByteArray>;
constexpr int Untouched = -7;

QByteArray bytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// The ECU's answer to READ 2: one value, 50.
QByteArray readAnswer()
{
    return encodeResponse(Command::Read, Status::Done, bytes("010032"));
}

using Faults = QMap<int, LineFault>;

// One cell read, or Untouched.
int readCell(SerialEcuLink& link, int code)
{
    int cell = Untouched;
    link.ReadParameter(code, &cell);
    return cell;
}

class StateRecorder final : public LinkScreen
{
public:
    void LinkStateChanged(bool connected) override { states << connected; }
    QList<bool> states;
};

SimOptions quietEngine()
{
    SimOptions options;
    options.engineRunning = false;
    return options;
}

// The built-in simulated ECU's line on a clock of the test's: every wait
// is noted and moves the clock on.
struct PacedLine
{
    explicit PacedLine(int baud) : ecu(pacedAt(baud)) {}

    static SimOptions pacedAt(int baud)
    {
        SimOptions options = quietEngine();
        options.baud = baud;
        return options;
    }
    std::unique_ptr<SimTransport> transport()
    {
        return std::make_unique<SimTransport>(
            ecu, [this] { return clock; },
            [this](qint64 microseconds) {
                waits << microseconds;
                clock += microseconds;
            });
    }

    SimEcu ecu;
    qint64 clock = 1000;
    QList<qint64> waits;
};

// A link talking to a simulated ECU through a faulty line, past its HELLO:
// the plan counts requests from the first one after the connection. The
// ECU's clock is the test's: it moves only when the test says so.
struct FaultyLine
{
    qint64 now = 0;
    SimEcu ecu{quietEngine(), [this] { return now; }};
    LinePlan plan;
    StateRecorder recorder;
    SerialEcuLink link;

    bool connect()
    {
        link.AttachScreen(&recorder);
        if (!link.useTransport(std::make_unique<FaultyTransport>(ecu, plan), 0) ||
            link.StartCommunication() != 1)
            return false;
        plan.sent.clear();
        return true;
    }
    int read(int code) { return readCell(link, code); }
    QVector<int> readArray(int code, int count)
    {
        QVector<int> cells(count, Untouched);
        link.ReadParameter(code, cells.data());
        return cells;
    }
};

} // namespace

Q_DECLARE_METATYPE(LineFault)
Q_DECLARE_METATYPE(Transport::OpenResult)

// The link's exchanges on a scripted line: which answers it takes, and how
// often it asks, decided by the bytes alone and never by a clock.
class TestLinkExchange : public QObject
{
    Q_OBJECT

private slots:
    void answersAmongJunk_data();
    void answersAmongJunk();
    void faultsCostExactlyTheirRepeats_data();
    void faultsCostExactlyTheirRepeats();
    void lostWriteAnswerIsSentAgain();
    void lineSettlesAfterAnUnansweredExchange();
    void lateDoneIsNotTakenForTheNextWrite();
    void threeFailedExchangesCloseTheLineOnce();
    void vanishedLineIsLostAtOnce_data();
    void vanishedLineIsLostAtOnce();
    void erasedEcuIsBusyForItsBusyTime();
    void connectTakesTheLineFromTheFactory();
    void probeTriesTheLastPortOnceAndBriefly();
    void pulledAdapterIsTriedOncePerProbeUntilItIsBack();
    void probeFindsTheAdapterAgainInAuto_data();
    void probeFindsTheAdapterAgainInAuto();
    void probeWithoutAnEarlierConnect_data();
    void probeWithoutAnEarlierConnect();
    void lastFailureTellsWhatTheLastOperationRanInto_data();
    void lastFailureTellsWhatTheLastOperationRanInto();
    void pacedSimulatedEcuCostsTheWireTime_data();
    void pacedSimulatedEcuCostsTheWireTime();
    void pacedAnswerKeepsToTheDeadline();
    void simulatedAdapterPulledOut();
};

void TestLinkExchange::answersAmongJunk_data()
{
    QTest::addColumn<Pieces>("pieces");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("requests");
    const QByteArray answer = readAnswer();
    QByteArray garbled = answer;
    garbled[garbled.size() - 1] = char(garbled.back() ^ 0x01);
    QTest::newRow("the answer alone") << Pieces{answer} << true << 1;
    QTest::newRow("answer in two pieces") << Pieces{answer.left(3), answer.mid(3)} << true << 1;
    // One stray byte on a noisy line costs nothing.
    QTest::newRow("stray start byte before the answer")
        << Pieces{QByteArray(1, char(ResponseStart)) + answer} << true << 1;
    QTest::newRow("stray start byte in a piece of its own")
        << Pieces{QByteArray(1, char(ResponseStart)), answer} << true << 1;
    QTest::newRow("junk frame start swallowing the answer")
        << Pieces{bytes("aa100002") + answer} << true << 1;
    QTest::newRow("junk byte before the answer") << Pieces{bytes("13") + answer} << true << 1;
    // A garbled answer is asked for again at once, without waiting.
    QTest::newRow("garbled answer, then a good one") << Pieces{garbled, answer} << true << 2;
    QTest::newRow("three garbled answers") << Pieces{garbled, garbled, garbled} << false << 3;
    QTest::newRow("answer to another command")
        << Pieces{encodeResponse(Command::Ident, Status::Done, bytes("0702011f")), answer} << true
        << 2;
    QTest::newRow("silence") << Pieces{} << false << 3;
}

void TestLinkExchange::answersAmongJunk()
{
    QFETCH(Pieces, pieces);
    QFETCH(bool, read);
    QFETCH(int, requests);
    LineScript script;
    SerialEcuLink link;
    QVERIFY(link.useTransport(std::make_unique<ScriptedTransport>(script), 0));
    script.pieces = pieces;
    int cell = Untouched;
    QCOMPARE(link.ReadParameter(2, &cell), read);
    QCOMPARE(cell, read ? 50 : Untouched);
    QCOMPARE(script.sent, Pieces(requests, encodeRequest(Command::Read, bytes("02"))));
    QVERIFY(script.pieces.isEmpty());
}

void TestLinkExchange::faultsCostExactlyTheirRepeats_data()
{
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("requests");

    using F = LineFault;
    QTest::newRow("clean line") << Faults{} << true << 1;
    QTest::newRow("answer lost once") << Faults{{1, F::Lose}} << true << 2;
    QTest::newRow("answer garbled once") << Faults{{1, F::Garble}} << true << 2;
    // The late answer lands during the repeat; the repeat's own answer is
    // then stale and must not be taken for the next request's.
    QTest::newRow("answer late once") << Faults{{1, F::Late}} << true << 2;
    QTest::newRow("request not taken once") << Faults{{1, F::RefuseSend}} << true << 2;
    QTest::newRow("lost, then garbled") << Faults{{1, F::Lose}, {2, F::Garble}} << true << 3;
    QTest::newRow("every try fails")
        << Faults{{1, F::Lose}, {2, F::Garble}, {3, F::RefuseSend}} << false << 3;
    // The third try's answer comes just after the exchange gave up: it
    // names no parameter, and would pass for the next read's.
    QTest::newRow("every try fails, the last answer late")
        << Faults{{1, F::Lose}, {2, F::Lose}, {3, F::Late}} << false << 3;
}

void TestLinkExchange::faultsCostExactlyTheirRepeats()
{
    QFETCH(Faults, faults);
    QFETCH(bool, read);
    QFETCH(int, requests);
    FaultyLine line;
    QVERIFY(line.connect());
    line.plan.faults = faults;

    QCOMPARE(line.read(2), read ? 50 : Untouched);
    QCOMPARE(line.plan.requests(), requests);
    // The next exchange takes its own answer, whatever came late before.
    QCOMPARE(line.read(56), 60);
    QCOMPARE(line.plan.requests(), requests + 1);
    QCOMPARE(line.link.IsConnected(), 1);
    QCOMPARE(line.recorder.states, QList<bool>{true});
}

void TestLinkExchange::lostWriteAnswerIsSentAgain()
{
    FaultyLine line;
    QVERIFY(line.connect());
    // The ECU stored the value, but the link never heard so: it asks again,
    // and the ECU takes the same value a second time.
    line.plan.faults = {{1, LineFault::Lose}};
    QVERIFY(line.link.WriteParameter(2, 36));
    QCOMPARE(line.plan.requests(), 2);
    QCOMPARE(line.plan.sent.at(0), line.plan.sent.at(1));
    QCOMPARE(line.read(2), 36);
}

void TestLinkExchange::lineSettlesAfterAnUnansweredExchange()
{
    LineScript script;
    SerialEcuLink link;
    QVERIFY(link.useTransport(std::make_unique<ScriptedTransport>(script), 0));
    const QByteArray late = readAnswer();
    const QByteArray silence;
    // Three unanswered tries; the late answer trickles in, with a stray byte
    // after it, until the line goes quiet; then the next request's answer.
    script.pieces = {silence,     silence,
                     silence,     late.left(3),
                     late.mid(3), bytes("aa"),
                     silence,     encodeResponse(Command::Read, Status::Done, bytes("01003c"))};
    int cell = Untouched;
    QVERIFY(!link.ReadParameter(2, &cell));
    QCOMPARE(link.LastFailure(), int(LinkFailureNoAnswer));
    QVERIFY(link.ReadParameter(56, &cell));
    QCOMPARE(cell, 60);
    QVERIFY(script.pieces.isEmpty());
    QCOMPARE(script.sent, (Pieces{3, encodeRequest(Command::Read, bytes("02"))}
                           << encodeRequest(Command::Read, bytes("38"))));
}

void TestLinkExchange::lateDoneIsNotTakenForTheNextWrite()
{
    FaultyLine line;
    QVERIFY(line.connect());
    // The ECU took the value, but said so only after the link gave up.
    line.plan.faults = {{1, LineFault::Lose}, {2, LineFault::Lose}, {3, LineFault::Late}};
    QVERIFY(!line.link.WriteParameter(2, 36));
    // A "done" names nothing: the late one must not pass for the answer to
    // a write the ECU refuses.
    QVERIFY(!line.link.WriteParameter(0x613d, 1));
    QCOMPARE(line.link.LastFailure(), int(LinkFailureRefused));
    QCOMPARE(line.plan.requests(), 4);
    QCOMPARE(line.read(2), 36);
}

void TestLinkExchange::threeFailedExchangesCloseTheLineOnce()
{
    FaultyLine line;
    QVERIFY(line.connect());
    for (int request = 1; request <= 9; ++request)
        line.plan.faults.insert(request, LineFault::Lose);
    for (int exchange = 1; exchange <= 3; ++exchange) {
        QCOMPARE(line.link.IsConnected(), 1);
        QCOMPARE(line.read(2), Untouched);
    }
    // Each failed exchange is one request and its two repeats.
    QCOMPARE(line.plan.requests(), 9);
    QCOMPARE(line.link.IsConnected(), 0);
    QCOMPARE(line.recorder.states, (QList<bool>{true, false}));
    // Closed: nothing more is sent, nothing more is reported.
    QVERIFY(!line.link.WriteParameter(2, 36));
    unsigned char identification[4];
    QVERIFY(!line.link.ReadIdentification(identification));
    line.link.Disconnect();
    QCOMPARE(line.plan.requests(), 9);
    QCOMPARE(line.recorder.states, (QList<bool>{true, false}));
}

void TestLinkExchange::vanishedLineIsLostAtOnce_data()
{
    QTest::addColumn<Faults>("faults");
    // Pulled out after a read that went unanswered, while the line settles
    // before the next.
    QTest::addColumn<bool>("whileSettling");
    QTest::addColumn<int>("requests");
    using F = LineFault;
    QTest::newRow("as the request goes out") << Faults{{1, F::Unplug}} << false << 1;
    QTest::newRow("while the answer is awaited")
        << Faults{{1, F::UnplugAwaitingAnswer}} << false << 1;
    QTest::newRow("on a repeat") << Faults{{1, F::Lose}, {2, F::Unplug}} << false << 2;
    QTest::newRow("while the line settles")
        << Faults{{1, F::Lose}, {2, F::Lose}, {3, F::Lose}} << true << 3;
}

void TestLinkExchange::vanishedLineIsLostAtOnce()
{
    QFETCH(Faults, faults);
    QFETCH(bool, whileSettling);
    QFETCH(int, requests);
    FaultyLine line;
    QVERIFY(line.connect());
    line.plan.faults = faults;
    if (whileSettling) {
        QCOMPARE(line.read(2), Untouched);
        QCOMPARE(line.link.LastFailure(), int(LinkFailureNoAnswer));
        QCOMPARE(line.link.IsConnected(), 1);
        line.plan.unplugged = true;
    }
    // No further repeat, no two more silent exchanges: the port is gone.
    QCOMPARE(line.read(2), Untouched);
    QCOMPARE(line.plan.requests(), requests);
    QCOMPARE(line.link.LastFailure(), int(LinkFailurePortUnavailable));
    QCOMPARE(line.link.IsConnected(), 0);
    QCOMPARE(line.recorder.states, (QList<bool>{true, false}));
    QVERIFY(!line.plan.open);
    // Lost: nothing more is sent, nothing more is reported.
    QVERIFY(!line.link.WriteParameter(2, 36));
    line.link.Disconnect();
    QCOMPARE(line.plan.requests(), requests);
    QCOMPARE(line.recorder.states, (QList<bool>{true, false}));
}

void TestLinkExchange::erasedEcuIsBusyForItsBusyTime()
{
    // The ECU's own busy time after an erase.
    constexpr qint64 BusyMs = 2000;
    FaultyLine line;
    QVERIFY(line.connect());
    QVERIFY(line.link.WriteParameter(56, 57));
    QVERIFY(line.link.WriteElement(0x613d, 0, 1));
    line.now = 1000;
    QVERIFY(line.link.WriteElement(0, 0, 0));
    QCOMPARE(line.link.LastFailure(), int(LinkFailureNone));
    // Busy: answers, but nothing is done, until the busy time is over.
    for (qint64 at : {qint64(1000), 1000 + BusyMs / 2, 1000 + BusyMs - 1}) {
        line.now = at;
        QVERIFY(!line.link.WriteParameter(2, 36));
        QCOMPARE(line.link.LastFailure(), int(LinkFailureBusy));
        QCOMPARE(line.read(56), Untouched);
        QCOMPARE(line.link.LastFailure(), int(LinkFailureBusy));
    }
    line.now = 1000 + BusyMs;
    QCOMPARE(line.read(56), 60);
    QCOMPARE(line.link.LastFailure(), int(LinkFailureNone));
    // Busy answers are answers: each took one request, and the connection
    // stayed.
    QCOMPARE(line.plan.requests(), 3 + 3 * 2 + 1);
    QCOMPARE(line.link.IsConnected(), 1);
    QCOMPARE(line.recorder.states, QList<bool>{true});
    QCOMPARE(line.read(2), 50);
    QCOMPARE(line.readArray(0x613d, 6), (QVector<int>{20, 50, 100, 150, 200, 250}));
}

namespace {

// MIRAVO_PORT for a test's lifetime: a device, or "auto" when empty.
class ConfiguredPort
{
public:
    explicit ConfiguredPort(const QByteArray& port)
        : m_wasSet(qEnvironmentVariableIsSet(PortChoice::PortVariable)),
          m_kept(qgetenv(PortChoice::PortVariable))
    {
        if (port.isEmpty())
            qunsetenv(PortChoice::PortVariable);
        else
            qputenv(PortChoice::PortVariable, port);
    }
    ~ConfiguredPort()
    {
        if (m_wasSet)
            qputenv(PortChoice::PortVariable, m_kept);
        else
            qunsetenv(PortChoice::PortVariable);
    }
    ConfiguredPort(const ConfiguredPort&) = delete;
    ConfiguredPort& operator=(const ConfiguredPort&) = delete;

private:
    bool m_wasSet;
    QByteArray m_kept;
};

SimOptions answeringNothing()
{
    SimOptions options = quietEngine();
    options.dropEvery = 1;
    return options;
}

// Serial ports a test plugs in and pulls out, each a faulty line with a plan
// of its own, which the link's factory makes by the port's name. The ECU is
// on one of them; nothing answers on the others. "auto" finds the candidates
// the test lists.
struct FactoryLine
{
    explicit FactoryLine(const QByteArray& configured = "/dev/ttyUSB3",
                         const QString& ecuOn = QStringLiteral("/dev/ttyUSB3"))
        : configuredPort(configured), ecuPort(ecuOn)
    {
        link.AttachScreen(&recorder);
    }

    LinePlan& plan() { return plans[ecuPort]; }
    bool connect() { return link.Connect() && link.StartCommunication() == 1; }
    int read(int code) { return readCell(link, code); }
    bool anyOpen() const
    {
        return std::any_of(plans.begin(), plans.end(),
                           [](const auto& port) { return port.second.open; });
    }
    QString portName()
    {
        char buffer[64] = {};
        return QString::fromUtf8(buffer, link.PortName(buffer, sizeof buffer));
    }

    ConfiguredPort configuredPort;
    SimEcu ecu{quietEngine()};
    SimEcu nobody{answeringNothing()};
    QString ecuPort;
    // A map whose elements stay where they are: the lines keep their plans.
    std::map<QString, LinePlan> plans;
    // Every port the link made a line for, in turn.
    QStringList ports;
    QStringList candidates;
    StateRecorder recorder;
    SerialEcuLink link{[this](const QString& port) {
                           ports << port;
                           return std::make_unique<FaultyTransport>(port == ecuPort ? ecu : nobody,
                                                                    plans[port]);
                       },
                       [this] { return candidates; }};
};

} // namespace

void TestLinkExchange::connectTakesTheLineFromTheFactory()
{
    FactoryLine line;
    QVERIFY(line.connect());
    QCOMPARE(line.ports, QStringList{"/dev/ttyUSB3"});
    QCOMPARE(line.plan().requests(), 1);
    QCOMPARE(line.link.PortNumber(), 100); // a USB adapter
}

void TestLinkExchange::probeTriesTheLastPortOnceAndBriefly()
{
    FactoryLine line;
    SerialEcuLink& link = line.link;
    LinePlan& plan = line.plan();
    const QStringList& ports = line.ports;
    QVERIFY(line.connect());
    QCOMPARE(link.Probe(), 1); // connected: nothing to try
    QCOMPARE(plan.requests(), 1);
    // The ECU goes silent: three failed reads of three tries each close the
    // line.
    for (int request = 2; request <= 10; ++request)
        plan.faults[request] = LineFault::Lose;
    int cells[1] = {0};
    for (int read = 0; read < 3; ++read)
        QVERIFY(!link.ReadParameter(2, cells));
    QCOMPARE(link.IsConnected(), 0);

    // A probe is one hello and no repeat, on the port last used; silence
    // closes the line again.
    plan.faults[11] = LineFault::Lose;
    QCOMPARE(link.Probe(), 0);
    QCOMPARE(plan.requests(), 11);
    QCOMPARE(ports, (QStringList{"/dev/ttyUSB3", "/dev/ttyUSB3"}));
    QCOMPARE(link.IsConnected(), 0);
    // The ECU is back: the probe says so, and the connection follows on the
    // line it opened, with no state reported by the probe itself.
    QCOMPARE(link.Probe(), 1);
    QCOMPARE(plan.requests(), 12);
    QCOMPARE(link.IsConnected(), 0);
    QVERIFY(link.Connect());
    QCOMPARE(link.StartCommunication(), 1);
    QCOMPARE(ports.size(), 3);
    QCOMPARE(link.IsConnected(), 1);
}

void TestLinkExchange::pulledAdapterIsTriedOncePerProbeUntilItIsBack()
{
    FactoryLine line;
    LinePlan& plan = line.plan();
    QVERIFY(line.connect());
    plan.faults[2] = LineFault::Unplug;
    QCOMPARE(line.read(2), Untouched);
    QCOMPARE(line.link.IsConnected(), 0);

    // The second that follows, as the program spends it: one probe. The
    // port is opened once, by its name, fails, and nothing is sent.
    QCOMPARE(line.link.Probe(), 0);
    QCOMPARE(line.ports, QStringList(2, "/dev/ttyUSB3"));
    QCOMPARE(plan.openings, 2);
    QCOMPARE(plan.requests(), 2);
    QVERIFY(!plan.open);
    QCOMPARE(line.link.IsConnected(), 0);

    // Back under the same name: the next probe finds it, and the
    // connection goes on on the line the probe opened.
    plan.unplugged = false;
    QCOMPARE(line.link.Probe(), 1);
    QCOMPARE(plan.requests(), 3);
    QVERIFY(line.connect());
    QCOMPARE(line.ports, QStringList(3, "/dev/ttyUSB3"));
    QCOMPARE(plan.requests(), 4);
    QCOMPARE(line.recorder.states, (QList<bool>{true, false, true}));
    QCOMPARE(line.read(2), 50);
}

void TestLinkExchange::probeFindsTheAdapterAgainInAuto_data()
{
    // What the system lists once the adapter is back, and where the ECU is.
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<QString>("ecuPort");
    // Each probe's answer, and the port each one tried.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("tried");
    QTest::addColumn<QString>("portName");
    QTest::newRow("back under another name")
        << QStringList{"/dev/ttyS0", "/dev/ttyUSB1"} << "/dev/ttyUSB1" << QList<int>{0, 1}
        << QStringList{"/dev/ttyS0", "/dev/ttyUSB1"} << "ttyUSB1";
    QTest::newRow("back under the same name, listed last")
        << QStringList{"/dev/ttyS0", "/dev/ttyUSB0"} << "/dev/ttyUSB0" << QList<int>{1}
        << QStringList{"/dev/ttyUSB0"} << "ttyUSB0";
    QTest::newRow("not back: every candidate in turn")
        << QStringList{"/dev/ttyS0", "/dev/ttyS1"} << "/dev/ttyUSB1" << QList<int>{0, 0, 0}
        << QStringList{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS0"} << QString();
}

void TestLinkExchange::probeFindsTheAdapterAgainInAuto()
{
    QFETCH(QStringList, candidates);
    QFETCH(QString, ecuPort);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, tried);
    QFETCH(QString, portName);
    const QString first = QStringLiteral("/dev/ttyUSB0");
    FactoryLine line("", first);
    line.candidates = {first};
    QVERIFY(line.connect());
    // Pulled out: the system lists it no more.
    line.plans[first].unplugged = true;
    line.candidates.clear();
    QCOMPARE(line.read(2), Untouched);
    QCOMPARE(line.link.IsConnected(), 0);
    // No serial port at all: nothing to open.
    QCOMPARE(line.link.Probe(), 0);
    QCOMPARE(line.ports, QStringList{first});

    line.candidates = candidates;
    line.ecuPort = ecuPort;
    line.plans[ecuPort].unplugged = false;
    line.ports.clear();
    for (auto& port : line.plans)
        port.second.sent.clear();
    QList<int> answered;
    for (qsizetype probe = 0; probe < answers.size(); ++probe)
        answered << line.link.Probe();
    QCOMPARE(answered, answers);
    QCOMPARE(line.ports, tried);
    // One hello a probe, no repeat.
    for (const QString& port : tried)
        QCOMPARE(line.plans[port].requests(), int(tried.count(port)));
    if (answers.last() == 0) {
        QVERIFY(!line.anyOpen());
        return;
    }
    QVERIFY(line.connect());
    QCOMPARE(line.ports, tried);
    QCOMPARE(line.portName(), portName);
    QCOMPARE(line.read(2), 50);
}

void TestLinkExchange::probeWithoutAnEarlierConnect_data()
{
    QTest::addColumn<QByteArray>("configured");
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<QStringList>("unplugged");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("tried");
    const QString usb0 = QStringLiteral("/dev/ttyUSB0");
    const QString usb3 = QStringLiteral("/dev/ttyUSB3");
    QTest::newRow("configured port") << QByteArray("/dev/ttyUSB3") << QStringList{usb0}
                                     << QStringList{} << 1 << QStringList{usb3};
    QTest::newRow("configured port not plugged in")
        << QByteArray("/dev/ttyUSB3") << QStringList{usb0} << QStringList{usb3} << 0
        << QStringList{usb3};
    QTest::newRow("auto: the first candidate")
        << QByteArray() << QStringList{usb3, usb0} << QStringList{} << 1 << QStringList{usb3};
    QTest::newRow("auto: no serial port at all")
        << QByteArray() << QStringList{} << QStringList{} << 0 << QStringList{};
}

void TestLinkExchange::probeWithoutAnEarlierConnect()
{
    QFETCH(QByteArray, configured);
    QFETCH(QStringList, candidates);
    QFETCH(QStringList, unplugged);
    QFETCH(int, answer);
    QFETCH(QStringList, tried);
    // The program started before the adapter was plugged in.
    FactoryLine line(configured);
    line.candidates = candidates;
    for (const QString& port : unplugged)
        line.plans[port].unplugged = true;
    QCOMPARE(line.link.Probe(), answer);
    QCOMPARE(line.ports, tried);
    QCOMPARE(line.link.IsConnected(), 0);
    if (answer == 0) {
        QVERIFY(!line.anyOpen());
        return;
    }
    QVERIFY(line.connect());
    QCOMPARE(line.ports, tried);
    QCOMPARE(line.portName(), QStringLiteral("ttyUSB3"));
    QCOMPARE(line.recorder.states, QList<bool>{true});
}

void TestLinkExchange::lastFailureTellsWhatTheLastOperationRanInto_data()
{
    QTest::addColumn<Transport::OpenResult>("opening");
    // The answers to a READ before, whose failure the last one must replace.
    QTest::addColumn<Pieces>("before");
    QTest::addColumn<Pieces>("pieces");
    // The port vanishes before the last read.
    QTest::addColumn<bool>("gone");
    QTest::addColumn<int>("failure");
    using Open = Transport::OpenResult;
    const Pieces busy{encodeResponse(Command::Read, Status::Busy)};
    const Pieces refused{encodeResponse(Command::Read, Status::NoSuchParameter)};
    auto answered = [](quint8 status) { return Pieces{encodeResponse(Command::Read, status)}; };
    const Pieces checksumWrong(3, encodeResponse(Command::Read, Status::ChecksumWrong));
    QTest::newRow("done, after busy")
        << Open::Opened << busy << Pieces{readAnswer()} << false << int(LinkFailureNone);
    QTest::newRow("busy, after a refusal")
        << Open::Opened << refused << busy << false << int(LinkFailureBusy);
    QTest::newRow("value does not fit") << Open::Opened << busy << answered(Status::ValueDoesNotFit)
                                        << false << int(LinkFailureRefused);
    QTest::newRow("no such parameter") << Open::Opened << busy << answered(Status::NoSuchParameter)
                                       << false << int(LinkFailureRefused);
    QTest::newRow("cannot be read this way")
        << Open::Opened << busy << answered(Status::WrongAccess) << false
        << int(LinkFailureRefused);
    QTest::newRow("unknown command") << Open::Opened << busy << answered(Status::UnknownCommand)
                                     << false << int(LinkFailureRefused);
    QTest::newRow("done, but not the values asked for")
        << Open::Opened << busy
        << Pieces{encodeResponse(Command::Read, Status::Done, bytes("0200320033"))} << false
        << int(LinkFailureRefused);
    QTest::newRow("no answer, after busy")
        << Open::Opened << busy << Pieces{} << false << int(LinkFailureNoAnswer);
    // A checksum the ECU took for wrong is asked again, not an answer.
    QTest::newRow("request garbled every time")
        << Open::Opened << busy << checksumWrong << false << int(LinkFailureNoAnswer);
    QTest::newRow("port in use") << Open::InUse << Pieces{} << Pieces{} << false
                                 << int(LinkFailurePortInUse);
    QTest::newRow("port that does not exist")
        << Open::Unavailable << Pieces{} << Pieces{} << false << int(LinkFailurePortUnavailable);
    QTest::newRow("port gone, after busy")
        << Open::Opened << busy << Pieces{} << true << int(LinkFailurePortUnavailable);
}

void TestLinkExchange::lastFailureTellsWhatTheLastOperationRanInto()
{
    QFETCH(Transport::OpenResult, opening);
    QFETCH(Pieces, before);
    QFETCH(Pieces, pieces);
    QFETCH(bool, gone);
    QFETCH(int, failure);
    LineScript script;
    script.opening = opening;
    SerialEcuLink link;
    const bool opened = link.useTransport(std::make_unique<ScriptedTransport>(script), 0);
    QCOMPARE(opened, opening == Transport::OpenResult::Opened);
    if (opened) {
        int cell = Untouched;
        script.pieces = before;
        QVERIFY(!link.ReadParameter(2, &cell));
        QVERIFY(link.LastFailure() != failure);
        script.pieces = pieces;
        script.gone = gone;
        QCOMPARE(link.ReadParameter(2, &cell), failure == LinkFailureNone);
        QVERIFY(script.pieces.isEmpty());
    }
    QCOMPARE(link.LastFailure(), failure);
}

void TestLinkExchange::pacedSimulatedEcuCostsTheWireTime_data()
{
    // HELLO is 4 + 6 bytes on the line, the READ of six values 5 + 18; each
    // byte is 10 bits.
    QTest::addColumn<int>("baud");
    QTest::addColumn<QList<qint64>>("waits");
    QTest::newRow("unpaced") << 0 << QList<qint64>{};
    QTest::newRow("19200 baud") << 19200 << QList<qint64>{5209, 11980};
    QTest::newRow("9600 baud") << 9600 << QList<qint64>{10417, 23959};
}

void TestLinkExchange::pacedSimulatedEcuCostsTheWireTime()
{
    QFETCH(int, baud);
    QFETCH(QList<qint64>, waits);
    PacedLine line(baud);
    SerialEcuLink link;
    QVERIFY(link.useTransport(line.transport(), 0));
    QCOMPARE(link.StartCommunication(), 1);
    int cells[6] = {};
    QVERIFY(link.ReadParameter(24892, cells)); // parameter 60, six elements
    QCOMPARE(cells[5], 225);
    QCOMPARE(line.waits, waits);
}

void TestLinkExchange::pacedAnswerKeepsToTheDeadline()
{
    PacedLine line(19200);
    std::unique_ptr<SimTransport> transport = line.transport();
    QCOMPARE(transport->open(), Transport::OpenResult::Opened);
    const QByteArray hello = encodeRequest(Command::Hello);
    const QByteArray answer =
        encodeResponse(Command::Hello, Status::Done, QByteArray(1, char(ProtocolVersion)));
    QByteArray received;

    // A deadline that has passed: the answer is still on the line.
    QCOMPARE(transport->send(hello, QDeadlineTimer(0)), Transport::IoResult::Done);
    QCOMPARE(transport->receive(QDeadlineTimer(0), &received), Transport::IoResult::TimedOut);
    QVERIFY(received.isEmpty());
    // Later it comes, after the rest of its 5209 microseconds.
    line.clock += 2000;
    QCOMPARE(transport->receive(QDeadlineTimer(QDeadlineTimer::Forever), &received),
             Transport::IoResult::Done);
    QCOMPARE(received, answer);
    QCOMPARE(line.waits, (QList<qint64>{0, 3209}));

    // Taken only after its wire time: no wait.
    QCOMPARE(transport->send(hello, QDeadlineTimer(QDeadlineTimer::Forever)),
             Transport::IoResult::Done);
    line.clock += 6000;
    QCOMPARE(transport->receive(QDeadlineTimer(QDeadlineTimer::Forever), &received),
             Transport::IoResult::Done);
    QCOMPARE(received, answer);
    QCOMPARE(line.waits.size(), 2);

    // A late answer is gone once the input is discarded.
    QCOMPARE(transport->send(hello, QDeadlineTimer(0)), Transport::IoResult::Done);
    QCOMPARE(transport->receive(QDeadlineTimer(0), &received), Transport::IoResult::TimedOut);
    transport->discardInput();
    QCOMPARE(transport->receive(QDeadlineTimer(QDeadlineTimer::Forever), &received),
             Transport::IoResult::TimedOut);
}

void TestLinkExchange::simulatedAdapterPulledOut()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SimOptions options = quietEngine();
    options.adapterPulledFile = folder.filePath(QStringLiteral("pulled"));
    SimEcu ecu(options);
    SimTransport line(ecu);
    const QByteArray hello = encodeRequest(Command::Hello);
    QByteArray received;
    QCOMPARE(line.open(), Transport::OpenResult::Opened);

    QFile pulled(options.adapterPulledFile);
    QVERIFY(pulled.open(QIODevice::WriteOnly));
    QCOMPARE(line.send(hello, QDeadlineTimer(0)), Transport::IoResult::Gone);
    QCOMPARE(line.receive(QDeadlineTimer(0), &received), Transport::IoResult::Gone);
    // Plugged in again, it is another device: the open line stays dead.
    QVERIFY(pulled.remove());
    QCOMPARE(line.send(hello, QDeadlineTimer(0)), Transport::IoResult::Gone);
    line.close();
    QVERIFY(pulled.open(QIODevice::WriteOnly));
    QCOMPARE(line.open(), Transport::OpenResult::Unavailable);
    QVERIFY(!line.isOpen());

    // Back: the port opens again and answers.
    QVERIFY(pulled.remove());
    QCOMPARE(line.open(), Transport::OpenResult::Opened);
    QCOMPARE(line.send(hello, QDeadlineTimer(0)), Transport::IoResult::Done);
    QCOMPARE(line.receive(QDeadlineTimer(0), &received), Transport::IoResult::Done);
    QVERIFY(!received.isEmpty());
}

QTEST_GUILESS_MAIN(TestLinkExchange)
#include "tst_linkexchange.moc"
