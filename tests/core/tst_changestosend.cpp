// Settling the changes not sent with an ECU that was read: the report's
// rows, what is written, and the file kept on No, from the cells the
// installer changed and nothing else.
#include "ChangesToSend.h"
#include "ConfCar.h"
#include "FakeLink.h"
#include "ParameterIds.h"

#include <QtTest>

namespace Id = ParameterId;

class TestChangesToSend : public QObject
{
    Q_OBJECT
private slots:
    void settling_data();
    void settling();
    void refusedValueStaysAChange();
    void windowsNeverReadOverAChange();
    void bulkWriteSendsTheReserveThresholds();
};

namespace {

constexpr IdentificationBlock FirstKind{7, 0, 1, 31};
constexpr IdentificationBlock SecondKind{7, 2, 1, 31};
// The reserve level sensor and the thresholds the vehicle window gives it.
constexpr int ReservePosition = 6;
constexpr int ReserveThresholds[6] = {0, 100, 128, 153, 178, 255};

// A car's own tuning, unlike the program's defaults.
ConfCar carTuning(const IdentificationBlock& identification)
{
    ConfCar ecu;
    *ecu.SlotOf(Id::OverRevThreshold) = 16;
    *ecu.SlotOf(Id::CutOffSpeed) = 40;
    *ecu.SlotOf(Id::IdleOpeningStepTime) = 5;
    *ecu.SlotOf(Id::IdleStepsUp) = 9;
    ecu.acceptEcu(identification);
    ecu.secondKind = ConnectionSequence::isSecondKind(identification[1]);
    return ecu;
}

// The identifiers of values, each once, in their order.
QList<int> idsOf(const QVector<ConfCar::ValueRef>& values)
{
    QList<int> ids;
    for (const ConfCar::ValueRef& value : values)
        if (!ids.contains(value.id))
            ids << value.id;
    return ids;
}

QList<int> idsOf(const QVector<ParameterDifference>& rows)
{
    QList<int> ids;
    for (const ParameterDifference& row : rows)
        if (!ids.contains(row.id))
            ids << row.id;
    return ids;
}

} // namespace

// Each row: what happened to the store while the cable was out, the ECU
// that was then read, the report's rows, what Yes writes, and whether the
// changes were made for the other kind. The file kept on No is the ECU's
// configuration with the written values applied.
void TestChangesToSend::settling_data()
{
    QTest::addColumn<QString>("story");
    QTest::addColumn<bool>("secondKindEcu");
    QTest::addColumn<QList<int>>("reported");
    QTest::addColumn<QList<int>>("written");
    QTest::addColumn<bool>("otherKind");
    QTest::newRow("defaults store with one edit")
        << "edit" << false << QList<int>{Id::ChangeOverSpeed} << QList<int>{Id::ChangeOverSpeed}
        << false;
    // Listed by identifier, written in the ECU's order.
    QTest::newRow("two edits on a car with its own tuning")
        << "edit,cut-off" << false << QList<int>{Id::CutOffSpeed, Id::ChangeOverSpeed}
        << QList<int>{Id::ChangeOverSpeed, Id::CutOffSpeed} << false;
    QTest::newRow("an edit the ECU already holds")
        << "same as the ECU" << false << QList<int>{} << QList<int>{Id::IdleStepsUp} << false;
    QTest::newRow("no edits, another car") << "" << false << QList<int>{} << QList<int>{} << false;
    QTest::newRow("an ECU of the other kind") << "edit" << true << QList<int>{Id::ChangeOverSpeed}
                                              << QList<int>{Id::ChangeOverSpeed} << true;
    QTest::newRow("reserve chosen offline")
        << "reserve" << false << QList<int>{Id::LevelSensorType, Id::LevelSensorThresholds}
        << QList<int>{Id::LevelSensorType, Id::LevelSensorThresholds} << false;
    QTest::newRow("a file loaded offline")
        << "file" << false << QList<int>{} << QList<int>{} << false;
}

void TestChangesToSend::settling()
{
    QFETCH(QString, story);
    QFETCH(bool, secondKindEcu);
    QFETCH(QList<int>, reported);
    QFETCH(QList<int>, written);
    QFETCH(bool, otherKind);
    FakeLink link;
    ConfCar store(QStringLiteral("default.vkt"), &link);
    const IdentificationBlock identification = secondKindEcu ? SecondKind : FirstKind;
    const ConfCar ecu = carTuning(identification);
    const ConfCar other = carTuning(FirstKind);
    ConfCar file = other;
    *file.SlotOf(Id::ChangeOverSpeed) = 50;
    for (const QString& step : story.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("edit")) {
            QCOMPARE(store.SetParameter(Id::ChangeOverSpeed, 2500), 1);
        } else if (step == QLatin1String("cut-off")) {
            QCOMPARE(store.SetParameter(Id::CutOffSpeed, 2200), 1);
        } else if (step == QLatin1String("same as the ECU")) {
            *store.SlotOf(Id::IdleStepsUp) = 1;
            QCOMPARE(store.SetParameter(Id::IdleStepsUp, ecu.ShownValue(Id::IdleStepsUp)), 1);
        } else if (step == QLatin1String("reserve")) {
            QCOMPARE(store.SetParameter(Id::LevelSensorType, ReservePosition), 1);
            QVERIFY(store.WriteArray(Id::LevelSensorThresholds, ReserveThresholds));
        } else if (step == QLatin1String("file")) {
            QVERIFY(store.LoadText(file.fileTextFor(FirstKind)));
        }
    }
    if (story == QLatin1String("file")) {
        // Every record of the file is a change: all of them go, and the
        // report shows the one the ECU lacks.
        reported = {Id::ChangeOverSpeed};
        written = idsOf(store.bulkWriteValues());
    }

    QCOMPARE(idsOf(ChangesToSend::report(ecu, store)), reported);
    QCOMPARE(idsOf(ChangesToSend::writes(store)), written);
    QCOMPARE(ChangesToSend::madeForOtherKind(store, identification), otherKind);
    // Kept on No: the ECU's own tuning, with the changes on it.
    const ConfCar kept = ChangesToSend::applied(ecu, store);
    for (int id : {Id::OverRevThreshold, Id::IdleOpeningStepTime, Id::CutOffSpeed,
                   Id::ChangeOverSpeed, Id::LevelSensorType}) {
        const bool changed = written.contains(id);
        QCOMPARE(kept.ShownValue(id), changed ? store.ShownValue(id) : ecu.ShownValue(id));
    }
    // What Yes writes, written into the ECU's configuration, makes the
    // report empty.
    QVERIFY(ChangesToSend::report(kept, store).isEmpty());
}

void TestChangesToSend::refusedValueStaysAChange()
{
    FakeLink link;
    ConfCar store(QStringLiteral("default.vkt"), &link);
    QCOMPARE(store.SetParameter(Id::ChangeOverSpeed, 2500), 1);
    QCOMPARE(store.SetParameter(Id::CutOffSpeed, 2200), 1);
    ConfCar ecu = carTuning(FirstKind);
    ecu.setLink(&link);
    store.acceptEcu(FirstKind);
    link.connected = true;
    link.refusedNumbers << (ConfCar::CodeOf(Id::CutOffSpeed) & 0xFF);
    const ConfCar sent = ChangesToSend::applied(ecu, store);
    store.adoptValues(sent);
    QCOMPARE(store.WriteValues(ChangesToSend::writes(store)), 1);
    QCOMPARE(link.callsStartingWith(QStringLiteral("Write")).size(), 2);
    // The one taken is the ECU's now; the refused one is still the
    // installer's, also after the ECU's values are read back over it.
    QCOMPARE(store.unsentCells(), QVector<int>{ConfCar::cellOf({Id::CutOffSpeed, -1})});
    store.adoptValues(ecu);
    const QVector<int> refused{ConfCar::cellOf(store.lastBulkWrite().notTaken.first())};
    store.keepAsUnsent(refused, sent);
    QCOMPARE(store.ShownValue(Id::CutOffSpeed), 2200.0);
    QVERIFY(store.hasUnsentChanges());
    QVERIFY(store.hasUnsavedChanges());
}

void TestChangesToSend::windowsNeverReadOverAChange()
{
    // The default position is read afresh whenever a window shows it, but
    // not over the installer's value.
    FakeLink link;
    ConfCar store(QStringLiteral("default.vkt"), &link);
    link.readValues[ConfCar::CodeOf(Id::DefaultPosition) & 0xFF] = {90};
    QCOMPARE(store.SetParameter(Id::DefaultPosition, 120), 1);
    link.connected = true;
    QCOMPARE(store.GetParameter(Id::DefaultPosition), 120.0);
    QVERIFY(link.callsStartingWith(QStringLiteral("Read")).isEmpty());
    QCOMPARE(store.GetParameter(Id::OverRevThreshold), store.ShownValue(Id::OverRevThreshold));
}

void TestChangesToSend::bulkWriteSendsTheReserveThresholds()
{
    // A file that holds the reserve sensor sends its thresholds as well.
    FakeLink link;
    link.connected = true;
    ConfCar store(QStringLiteral("default.vkt"), &link);
    *store.SlotOf(Id::LevelSensorType) = 68;
    QCOMPARE(store.WriteAllToEcu(), 0);
    const int number = ConfCar::CodeOf(Id::LevelSensorThresholds) & 0xFF;
    QCOMPARE(link.callsStartingWith(QStringLiteral("WriteElement(%1,").arg(number)).size(), 6);
}

QTEST_MAIN(TestChangesToSend)
#include "tst_changestosend.moc"
