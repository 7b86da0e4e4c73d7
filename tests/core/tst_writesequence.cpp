// A setting of several values sent to the ECU in order: where it stops,
// what is written back, and what the store holds afterwards, with a fake
// link that refuses some parameters or stops answering part-way.
#include "ConfCar.h"
#include "FakeLink.h"
#include "WriteSequence.h"

#include <QtTest>

using WriteSequence::OnRefusal;
using WriteSequence::Write;
using Writes = std::vector<Write>;

Q_DECLARE_METATYPE(Writes)
Q_DECLARE_METATYPE(OnRefusal)

namespace {

constexpr std::array<int, 6> NewThresholds = {10, 20, 30, 40, 50, 60};
const QList<int> DefaultThresholds = {25, 55, 114, 161, 215, 225};

QStringList arrayWrites(const QList<int>& values)
{
    QStringList calls;
    for (int i = 0; i < values.size(); ++i)
        calls << QStringLiteral("WriteElement(60,%1,%2)").arg(i).arg(values[i]);
    return calls;
}

} // namespace

class TestWriteSequence : public QObject
{
    Q_OBJECT
private slots:
    void sendsInOrderUpToTheFirstRefusal_data();
    void sendsInOrderUpToTheFirstRefusal();
};

// Each row: the writes, what a refusal does, the ECU parameter numbers it
// refuses, the call from which it answers nothing more (empty: never); the
// writes that reach the link, how many were taken, whether the taken ones
// were all written back, and the raw values the store then holds for 1, 5,
// 6 and 59 and for the thresholds (60).
void TestWriteSequence::sendsInOrderUpToTheFirstRefusal_data()
{
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<OnRefusal>("onRefusal");
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<QString>("goneFrom");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("taken");
    QTest::addColumn<bool>("writtenBack");
    QTest::addColumn<QList<int>>("raw");
    QTest::addColumn<QList<int>>("thresholds");

    // The store starts with its defaults: 59 is 129 (V.K.T.), bit 5 of 1 is
    // clear, the emulation times are 18 counts of 20 ms.
    const Writes optical = {Write::parameter(59, 2), Write::opticalSensor(true),
                            Write::array(60, NewThresholds)};
    const Writes nonStandard = {Write::parameter(59, 2), Write::array(60, NewThresholds),
                                Write::opticalSensor(false)};
    const Writes wave = {Write::parameter(5, 500), Write::parameter(6, 500), Write::parameter(7, 2),
                         Write::parameter(8, 3)};
    const QStringList opticalStart = {"WriteParameter(59,4)", "WriteParameter(1,32)"};

    QTest::newRow("all taken") << optical << OnRefusal::WriteBack << QList<int>{} << ""
                               << (QStringList(opticalStart)
                                   << arrayWrites({10, 20, 30, 40, 50, 60}))
                               << 3 << false << QList<int>{32, 18, 18, 4}
                               << QList<int>{10, 20, 30, 40, 50, 60};
    QTest::newRow("thresholds refused: bit and type written back, last first")
        << optical << OnRefusal::WriteBack << QList<int>{60} << ""
        << (QStringList(opticalStart) << "WriteElement(60,0,10)"
                                      << "WriteParameter(1,0)"
                                      << "WriteParameter(59,129)")
        << 2 << true << QList<int>{0, 18, 18, 129} << DefaultThresholds;
    QTest::newRow("thresholds refused, stop: the taken ones stay")
        << optical << OnRefusal::Stop << QList<int>{60} << ""
        << (QStringList(opticalStart) << "WriteElement(60,0,10)") << 2 << false
        << QList<int>{32, 18, 18, 4} << DefaultThresholds;
    QTest::newRow("first refused: nothing sent after it")
        << optical << OnRefusal::WriteBack << QList<int>{59} << ""
        << QStringList{"WriteParameter(59,4)"} << 0 << true << QList<int>{0, 18, 18, 129}
        << DefaultThresholds;
    QTest::newRow("last refused: the thresholds go back too")
        << nonStandard << OnRefusal::WriteBack << QList<int>{1} << ""
        << (QStringList{"WriteParameter(59,4)"}
            << arrayWrites({10, 20, 30, 40, 50, 60}) << "WriteParameter(1,0)"
            << arrayWrites(DefaultThresholds) << "WriteParameter(59,129)")
        << 2 << true << QList<int>{0, 18, 18, 129} << DefaultThresholds;
    QTest::newRow("link gone at the thresholds: one write-back tried")
        << optical << OnRefusal::WriteBack << QList<int>{} << "WriteElement"
        << (QStringList(opticalStart) << "WriteElement(60,0,10)"
                                      << "WriteParameter(1,0)")
        << 2 << false << QList<int>{32, 18, 18, 4} << DefaultThresholds;
    QTest::newRow("wave, low time refused: tristate and waves not sent")
        << wave << OnRefusal::Stop << QList<int>{6} << ""
        << QStringList{"WriteParameter(5,25)", "WriteParameter(6,25)"} << 1 << false
        << QList<int>{0, 25, 18, 129} << DefaultThresholds;
    QTest::newRow("wave, all taken")
        << wave << OnRefusal::Stop << QList<int>{} << ""
        << QStringList{"WriteParameter(5,25)", "WriteParameter(6,25)", "WriteParameter(519,100)",
                       "WriteParameter(8,3)"}
        << 4 << false << QList<int>{0, 25, 25, 129} << DefaultThresholds;
}

void TestWriteSequence::sendsInOrderUpToTheFirstRefusal()
{
    QFETCH(Writes, writes);
    QFETCH(OnRefusal, onRefusal);
    QFETCH(QList<int>, refused);
    QFETCH(QString, goneFrom);
    QFETCH(QStringList, calls);
    QFETCH(int, taken);
    QFETCH(bool, writtenBack);
    QFETCH(QList<int>, raw);
    QFETCH(QList<int>, thresholds);

    FakeLink link;
    link.connected = true;
    link.refusedNumbers = QSet<int>(refused.begin(), refused.end());
    // After a refused array the store reads back what the ECU holds.
    link.readValues[60] = QVector<int>(DefaultThresholds.begin(), DefaultThresholds.end());
    if (!goneFrom.isEmpty()) {
        link.onCall = [&link, goneFrom](const QString& call) {
            if (call.startsWith(goneFrom)) {
                link.refuseAll = true;
                link.failAllReads = true;
            }
        };
    }
    ConfCar store(QStringLiteral("default.vkt"), &link);

    const WriteSequence::Outcome outcome = WriteSequence::send(store, writes, onRefusal);
    QCOMPARE(link.callsStartingWith(QStringLiteral("Write")), calls);
    QCOMPARE(outcome.taken, taken);
    QCOMPARE(outcome.planned, int(writes.size()));
    QCOMPARE(outcome.complete(), taken == int(writes.size()));
    QCOMPARE(outcome.writtenBack, writtenBack);
    QCOMPARE((QList<int>{*store.SlotOf(1), *store.SlotOf(5), *store.SlotOf(6), *store.SlotOf(59)}),
             raw);
    QCOMPARE(QList<int>(store.SlotOf(60), store.SlotOf(60) + 6), thresholds);
}

QTEST_APPLESS_MAIN(TestWriteSequence)
#include "tst_writesequence.moc"
