#include "BusyRetryingLink.h"
#include "FakeLink.h"

#include <QElapsedTimer>
#include <QTest>

#include <functional>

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
    for (const QString& operation : operations().keys()) {
        const QByteArray name = operation.toLatin1();
        QTest::addRow("%s, busy twice", name.constData())
            << operation << int(LinkFailureBusy) << 2 << true;
        QTest::addRow("%s, busy throughout", name.constData())
            << operation << int(LinkFailureBusy) << -1 << false;
    }
    // Anything but busy is final: asking again would only repeat it.
    QTest::newRow("refused") << "WriteParameter" << int(LinkFailureRefused) << 1 << false;
    QTest::newRow("no answer") << "ReadParameter" << int(LinkFailureNoAnswer) << 1 << false;
    QTest::newRow("done at once") << "ReadParameter" << int(LinkFailureNone) << 0 << true;
}

void TestBusyRetryingLink::asksAgainOnlyWhileBusy()
{
    QFETCH(QString, operation);
    QFETCH(int, failure);
    QFETCH(int, failedCalls);
    QFETCH(bool, done);
    FakeLink fake;
    answer(fake, failure);
    int calls = 0;
    fake.onCall = [&](const QString& call) {
        if (!call.startsWith(operation + QLatin1Char('(')))
            return;
        ++calls;
        if (failedCalls >= 0 && calls > failedCalls)
            answer(fake, LinkFailureNone);
    };
    BusyRetryingLink link(fake, PatienceMs);
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(operations().value(operation)(link), done);
    if (failedCalls >= 0) {
        // Done at the first call after the failures, or failed for good.
        QCOMPARE(calls, done ? failedCalls + 1 : failedCalls);
        QCOMPARE(link.LastFailure(), done ? int(LinkFailureNone) : failure);
    } else {
        // Asked again every 100 ms for the whole patience, then told busy.
        QVERIFY(elapsed.elapsed() >= PatienceMs);
        QVERIFY2(calls >= 2 && calls <= PatienceMs / BusyRetryingLink::PollIntervalMs + 2,
                 qPrintable(QString::number(calls)));
        QCOMPARE(link.LastFailure(), int(LinkFailureBusy));
    }
}

QTEST_GUILESS_MAIN(TestBusyRetryingLink)
#include "tst_busyretryinglink.moc"
