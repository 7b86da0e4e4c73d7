// The connection sequence: every outcome, the link calls that lead to it, and
// the state it leaves the link in.
#include "ConnectionSequence.h"
#include "FakeLink.h"

#include <QtTest>

using ConnectionSequence::Result;

// Lets Result serve as a QTest data column.
Q_DECLARE_METATYPE(ConnectionSequence::Result)

namespace {
// Strips each recorded call's argument list, so "Connect(x)" becomes "Connect". A call with no '('
// gives indexOf -1, and left(-1) returns the whole string.
QStringList callNames(const QStringList& calls)
{
    QStringList names;
    for (const QString& call : calls)
        names << call.left(call.indexOf(QLatin1Char('(')));
    return names;
}
} // namespace

class TestConnectionSequence : public QObject
{
    Q_OBJECT
private slots:
    void outcome_data();
    void outcome();
    void kinds_data();
    void kinds();
    void layout_data();
    void layout();
    void portName_data();
    void portName();
};

// Each row sets what each link step returns and the kind byte sent, then gives the expected result
// and the order of link calls.
void TestConnectionSequence::outcome_data()
{
    QTest::addColumn<bool>("wasConnected");
    QTest::addColumn<bool>("connects");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("identified");
    QTest::addColumn<int>("kind");
    QTest::addColumn<Result>("result");
    QTest::addColumn<QString>("calls");

    const QString full = QStringLiteral("Connect,StartCommunication,ReadIdentification");
    // closed is the full sequence plus Disconnect, for an ECU that is identified but then refused.
    const QString closed = full + QStringLiteral(",Disconnect");
    // Kinds 0, 2 and 35 are accepted, and no Disconnect follows.
    QTest::newRow("kind 0") << false << true << 1 << true << 0 << Result::Accepted << full;
    QTest::newRow("kind 2") << false << true << 1 << true << 2 << Result::Accepted << full;
    QTest::newRow("kind 35") << false << true << 1 << true << 35 << Result::Accepted << full;
    // The ECU is identified, then refused, so the line is closed.
    QTest::newRow("kind 1") << false << true << 1 << true << 1 << Result::Refused << closed;
    QTest::newRow("kind 3") << false << true << 1 << true << 3 << Result::Refused << closed;
    QTest::newRow("kind 34") << false << true << 1 << true << 34 << Result::Refused << closed;
    QTest::newRow("kind 255") << false << true << 1 << true << 255 << Result::Refused << closed;
    // A failed Connect ends the sequence there: no further call, and no Disconnect.
    QTest::newRow("line failed") << false << false << 1 << true << 0 << Result::LineFailed
                                 << "Connect";
    // A start result of 0 counts as no answer. The sequence disconnects without reading
    // identification.
    QTest::newRow("no answer") << false << true << 0 << true << 0 << Result::NoAnswer
                               << "Connect,StartCommunication,Disconnect";
    QTest::newRow("no identification")
        << false << true << 1 << false << 0 << Result::NoIdentification << closed;
    // Reloading over an open connection: a failure closes it too.
    QTest::newRow("again, no answer") << true << true << 0 << true << 0 << Result::NoAnswer
                                      << "Connect,StartCommunication,Disconnect";
    QTest::newRow("again, no identification")
        << true << true << 1 << false << 0 << Result::NoIdentification << closed;
    QTest::newRow("again, kind 35") << true << true << 1 << true << 35 << Result::Accepted << full;
}

// Configures the fake link, runs the sequence once, and checks the result, the call order, the
// final line state and the identification reported.
void TestConnectionSequence::outcome()
{
    QFETCH(bool, wasConnected);
    QFETCH(bool, connects);
    QFETCH(int, start);
    QFETCH(bool, identified);
    QFETCH(int, kind);
    QFETCH(Result, result);
    QFETCH(QString, calls);

    FakeLink link;
    link.connected = wasConnected;
    link.connectResult = connects;
    link.startResult = start;
    link.identificationResult = identified;
    // Byte 1 carries the kind under test; bytes 0, 2 and 3 are fixed values checked only as a
    // whole block.
    const IdentificationBlock sent = {17, static_cast<unsigned char>(kind), 1, 42};
    link.identifyAs(sent);

    const ConnectionSequence::Outcome outcome = ConnectionSequence::run(link);

    QCOMPARE(outcome.result, result);
    QCOMPARE(outcome.accepted(), result == Result::Accepted);
    // Only call names are compared, not their arguments.
    QCOMPARE(callNames(link.calls).join(','), calls);
    // Only an accepted ECU keeps the line open.
    QCOMPARE(link.connected, result == Result::Accepted);
    const bool identifiedEcu = result == Result::Accepted || result == Result::Refused;
    // The identification block is reported only when it was read and judged, that is Accepted or
    // Refused. Otherwise it is default and kind() is 0.
    QCOMPARE(outcome.identification, identifiedEcu ? sent : IdentificationBlock{});
    QCOMPARE(outcome.kind(), identifiedEcu ? kind : 0);
}

// Of the kinds tried, only 0, 2 and 35 are accepted, and only 2 is the second kind. Neighbours 1,
// 3 and 36, and -1, are rejected.
void TestConnectionSequence::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("second");
    QTest::newRow("0") << 0 << true << false;
    QTest::newRow("1") << 1 << false << false;
    QTest::newRow("2") << 2 << true << true;
    QTest::newRow("3") << 3 << false << false;
    QTest::newRow("35") << 35 << true << false;
    QTest::newRow("36") << 36 << false << false;
    QTest::newRow("255") << 255 << false << false;
    QTest::newRow("-1") << -1 << false << false;
}

void TestConnectionSequence::kinds()
{
    QFETCH(int, kind);
    QFETCH(bool, accepted);
    QFETCH(bool, second);
    QCOMPARE(ConnectionSequence::isAcceptedKind(kind), accepted);
    QCOMPARE(ConnectionSequence::isSecondKind(kind), second);
}

// Each row gives the previous layout and the new ECU's bytes 1 and 2, then the layout expected for
// it.
void TestConnectionSequence::layout_data()
{
    // The layout before: the kind the program worked with, and the page the
    // installer left the optional window on.
    QTest::addColumn<bool>("secondBefore");
    QTest::addColumn<int>("pageBefore");
    // The ECU now: identification bytes 1 and 2.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("byte2");
    QTest::addColumn<bool>("secondKind");
    QTest::addColumn<int>("optPage");
    QTest::addColumn<bool>("diagnosis");
    QTest::addColumn<bool>("indicator");

    // The first kind has every entry, whatever byte 2 says.
    QTest::newRow("kind 0") << false << 0 << 0 << 0x00 << false << 0 << true << true;
    QTest::newRow("kind 0, indicator bit") << false << 0 << 0 << 0x01 << false << 0 << true << true;
    QTest::newRow("kind 35, other bits") << false << 0 << 35 << 0xFE << false << 0 << true << true;
    // The second kind: no diagnosis; the indicator only with bit 0.
    QTest::newRow("second kind") << false << 0 << 2 << 0x00 << true << 1 << false << false;
    QTest::newRow("second kind, indicator bit")
        << false << 0 << 2 << 0x01 << true << 1 << false << true;
    QTest::newRow("second kind, other bits")
        << false << 0 << 2 << 0xFE << true << 1 << false << false;
    // The page stays where it was left while the kind stays.
    QTest::newRow("kind 0 again, page kept")
        << false << 3 << 0 << 0x00 << false << 3 << true << true;
    QTest::newRow("kind 0, then kind 35, page kept")
        << false << 2 << 35 << 0x01 << false << 2 << true << true;
    QTest::newRow("second kind again, page kept")
        << true << 3 << 2 << 0x01 << true << 3 << false << true;
    // A change of kind opens on that kind's first page.
    QTest::newRow("first kind, then second kind")
        << false << 3 << 2 << 0x00 << true << 1 << false << false;
    QTest::newRow("second kind, then first kind")
        << true << 3 << 0 << 0x00 << false << 0 << true << true;
    QTest::newRow("second kind, then kind 35 with the indicator bit")
        << true << 1 << 35 << 0x01 << false << 0 << true << true;
}

void TestConnectionSequence::layout()
{
    QFETCH(bool, secondBefore);
    QFETCH(int, pageBefore);
    QFETCH(int, kind);
    QFETCH(int, byte2);
    QFETCH(bool, secondKind);
    QFETCH(int, optPage);
    QFETCH(bool, diagnosis);
    QFETCH(bool, indicator);

    ConnectionSequence::Layout before;
    before.secondKind = secondBefore;
    before.optPage = pageBefore;
    // What was shown before never matters: each ECU gets its own entries.
    before.diagnosisShown = !diagnosis;
    before.indicatorShown = !indicator;
    const IdentificationBlock identification{7, static_cast<unsigned char>(kind),
                                             static_cast<unsigned char>(byte2), 3};
    const ConnectionSequence::Layout layout = ConnectionSequence::layoutFor(identification, before);
    QCOMPARE(layout.secondKind, secondKind);
    QCOMPARE(layout.optPage, optPage);
    QCOMPARE(layout.diagnosisShown, diagnosis);
    QCOMPARE(layout.indicatorShown, indicator);
}

// Each row gives the link's port name and number, the name expected, and which link calls must be
// made.
void TestConnectionSequence::portName_data()
{
    QTest::addColumn<QString>("linkName");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("calls");
    // The link's own name wins: the number of a simulated ECU or a
    // pseudo-terminal means nothing to the user.
    QTest::newRow("simulated ECU") << "SIM" << 255 << "SIM"
                                   << "PortName";
    QTest::newRow("Linux device") << "ttyUSB0" << 100 << "ttyUSB0"
                                  << "PortName";
    QTest::newRow("pseudo-terminal") << "pts/7" << 207 << "pts/7"
                                     << "PortName";
    QTest::newRow("Windows") << "COM3" << 2 << "COM3"
                             << "PortName";
    // A longer name is cut to 255 characters.
    QTest::newRow("longer than any device name")
        << QString(300, 'x') << 0 << QString(255, 'x') << "PortName";
    // A link that names nothing: the number as the user knows it.
    QTest::newRow("no name, port 0") << "" << 0 << "COM1"
                                     << "PortName,PortNumber";
    QTest::newRow("no name, port 3") << "" << 3 << "COM4"
                                     << "PortName,PortNumber";
    QTest::newRow("no name, USB") << "" << 100 << "USB"
                                  << "PortName,PortNumber";
}

void TestConnectionSequence::portName()
{
    QFETCH(QString, linkName);
    QFETCH(int, number);
    QFETCH(QString, shown);
    QFETCH(QString, calls);
    FakeLink link;
    link.portName = linkName;
    link.portNumber = number;
    QCOMPARE(ConnectionSequence::portName(link), shown);
    // PortNumber is asked for only when PortName returns an empty name.
    QCOMPARE(callNames(link.calls).join(','), calls);
}

QTEST_GUILESS_MAIN(TestConnectionSequence)
#include "tst_connectionsequence.moc"
