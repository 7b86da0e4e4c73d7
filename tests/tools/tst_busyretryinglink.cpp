#include "BusyRetryingLink.h"
#include "FakeLink.h"

#include <QTest>

#include <functional>
#include <utility>

namespace {

constexpr int PatienceMs = 300;

using Operation = std::function<bool(EcuLink&)>;

// Every operation that exchanges with the ECU, by the name FakeLink records.
const QMap<QString, Operation>& operations()
{
    static const QMap<QString, Operation> all = {
        {"StartCommunication", [](EcuLink& link) { return link.StartCommunication() != 0; }},
        {"ReadParameter",
         [](EcuLink& link) {
             int cell = 0;
             return link.ReadParameter(56, &cell);
         }},
        {"ReadLiveBlock",
         [](EcuLink& link) {
             unsigned char block[20];
             int size = 20;
             return link.ReadLiveBlock(0, block, &size);
         }},
        {"WriteParameter", [](EcuLink& link) { return link.WriteParameter(56, 57); }},
        {"WriteElement", [](EcuLink& link) { return link.WriteElement(0, 0, 0); }},
        {"ReadIdentification",
         [](EcuLink& link) {
             unsigned char identification[4];
             return link.ReadIdentification(identification);
         }},
        {"DriveIndicator", [](EcuLink& link) { return link.DriveIndicator(10, -1); }},
    };
    return all;
}

// A clock that moves only when the link waits on it, or when a call to the
// fake takes its time.
struct TestClock
{
    qint64 now = 0;
    QList<int> sleeps;

    RetryClock clock()
    {
        return {[this] { return now; },
                [this](int milliseconds) {
                    sleeps << milliseconds;
                    now += milliseconds;
                }};
    }
};

// Makes every operation of the fake succeed, or fail for the given reason.
void answer(FakeLink& link, int failure)
{
    const bool done = failure == LinkFailureNone;
    link.startResult = done ? 1 : 0;
    link.failAllReads = !done;
    link.liveResult = done;
    link.refuseAll = !done;
    link.identificationResult = done;
    link.indicatorResult = done;
    link.lastFailure = failure;
}

} // namespace

// miravo-cli's link object asks again while the ECU is busy, and only then.
class TestBusyRetryingLink : public QObject
{
    Q_OBJECT

private slots:
    void asksAgainOnlyWhileBusy_data();
    void asksAgainOnlyWhileBusy();
};

void TestBusyRetryingLink::asksAgainOnlyWhileBusy_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("failure");
    // Failed calls before the ECU does it; -1: it never does.
    QTest::addColumn<int>("failedCalls");
    QTest::addColumn<bool>("done");
    // How long each call takes: a busy answer is a whole exchange.
    QTest::addColumn<int>("callMs");
    // When each call was made, on the test's clock.
    QTest::addColumn<QList<qint64>>("callTimes");
    constexpr int Poll = BusyRetryingLink::PollIntervalMs;
    for (const QString& operation : operations().keys()) {
        const QByteArray name = operation.toLatin1();
        QTest::addRow("%s, busy twice", name.constData())
            << operation << int(LinkFailureBusy) << 2 << true << 0
            << QList<qint64>{0, Poll, 2 * Poll};
        // Asked again every 100 ms for the whole patience, a last time when
        // it is over, then told busy.
        QTest::addRow("%s, busy throughout", name.constData())
            << operation << int(LinkFailureBusy) << -1 << false << 0
            << QList<qint64>{0, Poll, 2 * Poll, 3 * Poll};
    }
    // The patience counts from the first call, the exchanges included; the
    // last wait is cut short so that the last call comes when it is over.
    QTest::newRow("busy throughout, slow answers")
        << "ReadParameter" << int(LinkFailureBusy) << -1 << false << 70
        << QList<qint64>{0, 70 + Poll, PatienceMs};
    // Anything but busy is final: asking again would only repeat it.
    QTest::newRow("refused") << "WriteParameter" << int(LinkFailureRefused) << 1 << false << 0
                             << QList<qint64>{0};
    QTest::newRow("no answer") << "ReadParameter" << int(LinkFailureNoAnswer) << 1 << false << 0
                               << QList<qint64>{0};
    QTest::newRow("done at once") << "ReadParameter" << int(LinkFailureNone) << 0 << true << 0
                                  << QList<qint64>{0};
}

void TestBusyRetryingLink::asksAgainOnlyWhileBusy()
{
    QFETCH(QString, operation);
    QFETCH(int, failure);
    QFETCH(int, failedCalls);
    QFETCH(bool, done);
    QFETCH(int, callMs);
    QFETCH(QList<qint64>, callTimes);
    TestClock time;
    FakeLink fake;
    answer(fake, failure);
    int calls = 0;
    QList<qint64> madeAt;
    fake.onCall = [&](const QString& call) {
        if (!call.startsWith(operation + QLatin1Char('(')))
            return;
        ++calls;
        madeAt << time.now;
        time.now += callMs;
        if (failedCalls >= 0 && calls > failedCalls)
            answer(fake, LinkFailureNone);
        // A link that never gives up would hang the test: the fake ends it,
        // and the call times show it.
        if (calls > 100)
            answer(fake, LinkFailureRefused);
    };
    BusyRetryingLink link(fake, PatienceMs, time.clock());
    QCOMPARE(operations().value(operation)(link), done);
    QCOMPARE(madeAt, callTimes);
    // Never more than the poll interval between a busy answer and the next call.
    for (int sleep : std::as_const(time.sleeps))
        QVERIFY2(sleep > 0 && sleep <= BusyRetryingLink::PollIntervalMs,
                 qPrintable(QString::number(sleep)));
    if (failedCalls >= 0) {
        // Done at the first call after the failures, or failed for good.
        QCOMPARE(calls, done ? failedCalls + 1 : failedCalls);
        QCOMPARE(link.LastFailure(), done ? int(LinkFailureNone) : failure);
    } else {
        // Given up only when the patience was over.
        QVERIFY(time.now >= PatienceMs);
        QVERIFY2(calls >= 2 && calls <= PatienceMs / BusyRetryingLink::PollIntervalMs + 2,
                 qPrintable(QString::number(calls)));
        QCOMPARE(link.LastFailure(), int(LinkFailureBusy));
    }
}

QTEST_GUILESS_MAIN(TestBusyRetryingLink)
#include "tst_busyretryinglink.moc"
