// What the parameter store sends to the link and when it keeps a value.
#include "ConfCar.h"
#include "CurrentEcu.h"
#include "FakeLink.h"

#include <QtTest>

namespace {
// Writes each progress report as Progress(w,l) into the list that calls points to, so a test can
// interleave it with the link's own call log. calls must be set first, because it is dereferenced
// unconditionally.
struct RecordingSink final : ProgressSink
{
    QStringList* calls = nullptr;
    void Progress(int wParam, int lParam) override
    {
        *calls << QStringLiteral("Progress(%1,%2)").arg(wParam).arg(lParam);
    }
};

// Builds the expected link log for reading the given codes, in the order given.
QStringList readCalls(std::initializer_list<int> codes)
{
    QStringList calls;
    for (int code : codes)
        calls << QStringLiteral("ReadParameter(%1)").arg(code);
    return calls;
}
} // namespace

// Lets CurrentEcu::Outcome be a test data column and a QFETCH type.
Q_DECLARE_METATYPE(CurrentEcu::Outcome)

class TestParameterStore : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void refusedWriteKeepsTheCell_data();
    void refusedWriteKeepsTheCell();
    void identifiersNotAccepted_data();
    void identifiersNotAccepted();
    void customerCodeIsWriteOnly();
    void rereadOnEveryGet_data();
    void rereadOnEveryGet();
    void elementsOutsideTheirArrays_data();
    void elementsOutsideTheirArrays();
    void writeArrayStopsAtFirstRefusal();
    void writeArrayKeepsAllWhenAccepted();
    void writeArrayWithoutAnEcuKeepsAChangeNotSent();
    void readArrayFillsSixCells();
    void readArrayFailureKeepsTheCells();
    void opticalSensor();
    void noLinkEditsTheStoreOnly();
    void changesNotSent_data();
    void changesNotSent();

    void bulkReadSequence();
    void bulkReadKeepsUnfilledCells();
    void bulkReadIsAllOrNothing_data();
    void bulkReadIsAllOrNothing();
    void storeHoldsTheEcusConfigurationAfterAWholeTransfer_data();
    void storeHoldsTheEcusConfigurationAfterAWholeTransfer();
    void bulkWriteCountsRefusals_data();
    void bulkWriteCountsRefusals();
    void bulkWriteSaysWhatWasNotTaken_data();
    void bulkWriteSaysWhatWasNotTaken();
    void currentEcuIsReadOnlyFromTheAcceptedEcu_data();
    void currentEcuIsReadOnlyFromTheAcceptedEcu();
    void refusedBulkWriteEndsHoldingTheEcusConfiguration();
    void bulkWriteSequence_data();
    void bulkWriteSequence();
    void defaults();

private:
    // The store keeps a pointer to this link, as link() in the current-ECU test shows. Because it
    // is declared before m_store, it is destroyed after it.
    FakeLink m_link;
    std::unique_ptr<ConfCar> m_store;
};

// QtTest runs this before every test function and every data row. Each gets a fresh connected fake
// link with an empty log and a new store from default.vkt bound to it.
void TestParameterStore::init()
{
    m_link = FakeLink();
    m_link.connected = true;
    m_store = std::make_unique<ConfCar>(QStringLiteral("default.vkt"), &m_link);
}

void TestParameterStore::refusedWriteKeepsTheCell_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("shown");
    QTest::addColumn<int>("holder");
    // holder is the cell that stores the identifier: 64 is a bit of cell 1 and 71 a field of cell
    // 22. A refusal must leave the whole holding cell as it was.
    QTest::newRow("plain") << 31 << 77.0 << 31;
    QTest::newRow("rpm") << 56 << 3000.0 << 56;
    QTest::newRow("bit of 1") << 64 << 1.0 << 1;
    QTest::newRow("field of 22") << 71 << 790.0 << 22;
}

void TestParameterStore::refusedWriteKeepsTheCell()
{
    QFETCH(int, id);
    QFETCH(double, shown);
    QFETCH(int, holder);
    const int before = *m_store->SlotOf(holder);
    m_link.refuseAll = true;
    // With every write refused, exactly one write goes out and SetParameter returns 0.
    QCOMPARE(m_store->SetParameter(id, shown), 0);
    QCOMPARE(m_link.callsStartingWith("WriteParameter").size(), 1);
    QCOMPARE(*m_store->SlotOf(holder), before);
}

void TestParameterStore::identifiersNotAccepted_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("shown");
    QTest::addColumn<int>("result");
    QTest::newRow("names nothing") << 11 << 5.0 << 0;
    QTest::newRow("whole word 1") << 1 << 5.0 << 0;
    QTest::newRow("array 25") << 25 << 1.0 << 0;
    QTest::newRow("array 60") << 60 << 1.0 << 0;
    QTest::newRow("past the end") << 75 << 1.0 << 0;
    QTest::newRow("negative") << -3 << 1.0 << -1;
    // Choices are checked against their lists before sending: 6 lies past the list of 3 and -1
    // before that of 2.
    QTest::newRow("choice past its list") << 3 << 6.0 << 0;
    QTest::newRow("choice before its list") << 2 << -1.0 << 0;
}

void TestParameterStore::identifiersNotAccepted()
{
    QFETCH(int, id);
    QFETCH(double, shown);
    QFETCH(int, result);
    const auto before = m_store->cells();
    QCOMPARE(m_store->SetParameter(id, shown), result);
    QVERIFY(m_link.calls.isEmpty());
    QVERIFY(m_store->cells() == before);
}

void TestParameterStore::customerCodeIsWriteOnly()
{
    const auto before = m_store->cells();
    m_link.refuseAll = true;
    // Identifier 72 goes out as ECU parameter 64 with its fraction cut, 123.7 to 123. It returns 1
    // even though every write is refused. No cell holds it, so reading it back gives 800000, the
    // same answer an element outside its array gets.
    QCOMPARE(m_store->SetParameter(72, 123.7), 1);
    QCOMPARE(m_link.calls, QStringList{"WriteParameter(64,123)"});
    QVERIFY(m_store->cells() == before);
    QCOMPARE(m_store->GetParameter(72), 800000.0);
}

void TestParameterStore::rereadOnEveryGet_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("connected");
    QTest::newRow("40 connected") << 40 << true;
    QTest::newRow("40 not connected") << 40 << false;
    QTest::newRow("53") << 53 << true;
}

void TestParameterStore::rereadOnEveryGet()
{
    QFETCH(int, id);
    QFETCH(bool, connected);
    m_link.connected = connected;
    // Each get of 40 or 53 asks the link, even when the link is marked disconnected, so the second
    // get sees the new value 43.
    m_link.readValues[id] = {42};
    QCOMPARE(m_store->GetParameter(id), 42.0);
    m_link.readValues[id] = {43};
    QCOMPARE(m_store->GetParameter(id), 43.0);
    QCOMPARE(m_link.calls, readCalls({id, id}));

    // Other parameters come from the store alone.
    m_link.clearCalls();
    m_store->GetParameter(39);
    QVERIFY(m_link.calls.isEmpty());
}

void TestParameterStore::elementsOutsideTheirArrays_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("index");
    // Identifier 25 has three cells and 60 has six, so indices 3 and 6 lie just past their ends,
    // and 31 is no array at all. A get then returns 800000 and a set returns 0, with no link call.
    QTest::newRow("not an array") << 31 << 0;
    QTest::newRow("index past 25") << 25 << 3;
    QTest::newRow("index past 60") << 60 << 6;
    QTest::newRow("negative index") << 61 << -1;
}

void TestParameterStore::elementsOutsideTheirArrays()
{
    QFETCH(int, id);
    QFETCH(int, index);
    const auto before = m_store->cells();
    QCOMPARE(m_store->GetElement(id, index), 800000.0);
    QCOMPARE(m_store->SetElement(id, index, 1.0), 0.0);
    QVERIFY(m_link.calls.isEmpty());
    QVERIFY(m_store->cells() == before);
}

void TestParameterStore::writeArrayStopsAtFirstRefusal()
{
    const int values[6] = {1, 2, 3, 4, 5, 6};
    // The ECU took the first two elements before it refused the third.
    m_link.readValues[60] = {1, 2, 114, 161, 215, 225};
    int accepted = 0;
    // onCall runs before the fake answers each call. The third call makes accepted 3 and sets
    // refuseAll, so that call is itself refused.
    m_link.onCall = [&](const QString&) { m_link.refuseAll = ++accepted > 2; };
    QVERIFY(!m_store->WriteArray(60, values));
    // After the refusal the store reads the whole array back once, under code 24892, and takes
    // what the fake returns.
    QCOMPARE(m_link.calls, (QStringList{"WriteElement(60,0,1)", "WriteElement(60,1,2)",
                                        "WriteElement(60,2,3)", "ReadParameter(24892)"}));
    // The store holds what the ECU holds, not the old six nor the asked six.
    const int* cells = m_store->SlotOf(60);
    QCOMPARE(QList<int>(cells, cells + 6), (QList<int>{1, 2, 114, 161, 215, 225}));
}

void TestParameterStore::readArrayFailureKeepsTheCells()
{
    const int* cells = m_store->SlotOf(60);
    const QList<int> before(cells, cells + 6);
    // A failed read of array 60 must leave both the store's cells and the caller's buffer holding
    // the old six values. So the buffer is filled from the store even when the read fails.
    m_link.failedReads << 60;
    int values[6] = {};
    QVERIFY(!m_store->ReadArray(60, values));
    QCOMPARE(QList<int>(values, values + 6), before);
    QCOMPARE(QList<int>(cells, cells + 6), before);
}

void TestParameterStore::writeArrayKeepsAllWhenAccepted()
{
    const int values[6] = {10, 20, 30, 40, 50, 60};
    // All six elements go out, one call each for indices 0 to 5, and the store keeps them.
    QVERIFY(m_store->WriteArray(61, values));
    QCOMPARE(m_link.calls.size(), 6);
    QCOMPARE(m_link.calls.last(), QStringLiteral("WriteElement(61,5,60)"));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(m_store->SlotOf(61)[i], values[i]);
    // Identifier 25 holds only three cells, and WriteArray turns it down.
    QVERIFY(!m_store->WriteArray(25, values));
}

// As every other write without an ECU: the six values wait to be sent, so
// that a sensor type and its thresholds change together.
void TestParameterStore::writeArrayWithoutAnEcuKeepsAChangeNotSent()
{
    m_link.connected = false;
    const int values[6] = {10, 20, 30, 40, 50, 60};
    QVERIFY(m_store->WriteArray(60, values));
    QVERIFY(m_link.callsStartingWith("WriteElement").isEmpty());
    const int* cells = m_store->SlotOf(60);
    QCOMPARE(QList<int>(cells, cells + 6), (QList<int>{10, 20, 30, 40, 50, 60}));
    // All six cells count as unsent, and the change also counts as unsaved.
    QCOMPARE(m_store->unsentCellCount(), 6);
    QVERIFY(m_store->hasUnsavedChanges());
}

void TestParameterStore::readArrayFillsSixCells()
{
    // The fake answers the single array read with six values, which go both to the buffer and to
    // the store's cells.
    m_link.readValues[60] = {9, 8, 7, 6, 5, 4};
    int values[6] = {};
    QVERIFY(m_store->ReadArray(60, values));
    QCOMPARE(m_link.calls, readCalls({24892}));
    QCOMPARE(QList<int>(values, values + 6), (QList<int>{9, 8, 7, 6, 5, 4}));
    QCOMPARE(m_store->SlotOf(60)[5], 4);
}

void TestParameterStore::opticalSensor()
{
    *m_store->SlotOf(59) = 131;
    // With cell 59 at 131 the sensor is off until SetOpticalSensor writes 32 into cell 1. Setting
    // cell 59 to 129 afterwards turns it off again, so both cells decide.
    QVERIFY(!m_store->OpticalSensorActive());
    QVERIFY(m_store->SetOpticalSensor(true));
    QCOMPARE(m_link.calls, QStringList{"WriteParameter(1,32)"});
    QVERIFY(m_store->OpticalSensorActive());
    *m_store->SlotOf(59) = 129;
    QVERIFY(!m_store->OpticalSensorActive());

    // A refused write leaves cell 1 at 32, and SetOpticalSensor returns false.
    m_link.refuseAll = true;
    QVERIFY(!m_store->SetOpticalSensor(false));
    QCOMPARE(*m_store->SlotOf(1), 32);
}

void TestParameterStore::noLinkEditsTheStoreOnly()
{
    // This store is built with no link. Edits are kept and counted as unsent: one for the scalar
    // and one for the element.
    ConfCar store;
    QCOMPARE(store.SetParameter(31, 5), 1);
    QCOMPARE(*store.SlotOf(31), 5);
    QCOMPARE(store.SetElement(60, 0, 5), 1.0);
    QCOMPARE(store.unsentCellCount(), 2);
    // The same checks as with an ECU: what a cell cannot hold is refused,
    // and the write-only customer code has nowhere to go.
    QCOMPARE(store.SetParameter(31, 300), 0);
    QCOMPARE(store.SetParameter(72, 12), 0);
    const auto before = store.cells();
    const int values[6] = {};
    QVERIFY(!store.WriteArray(60, values));
    // Every value of the bulk write counts as not sent.
    QCOMPARE(store.WriteAllToEcu(), 61);
    QVERIFY(store.cells() == before);
    QVERIFY(store.hasUnsentChanges());
}

// Each row: what happens, step by step, and whether the store then holds
// changes no ECU has and changes in no file. While disconnected, nothing
// goes to the link.
void TestParameterStore::changesNotSent_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("unsent");
    QTest::addColumn<bool>("unsaved");
    // Splits a comma-separated list of step names.
    auto steps = [](const char* text) { return QString::fromLatin1(text).split(','); };
    QTest::newRow("read") << steps("read") << false << false;
    QTest::newRow("edit connected") << steps("read,edit") << false << false;
    QTest::newRow("edit offline") << steps("read,offline,edit") << true << true;
    QTest::newRow("edit offline, save") << steps("read,offline,edit,save") << true << false;
    QTest::newRow("save, edit again") << steps("read,offline,edit,save,edit") << true << true;
    QTest::newRow("reconnect, send") << steps("read,offline,edit,connect,send") << false << false;
    QTest::newRow("reconnect, take the ECU's")
        << steps("read,offline,edit,connect,read") << false << false;
    // A value the ECU takes is no longer a change; the one it refuses stays.
    QTest::newRow("reconnect, another value refused")
        << steps("read,offline,edit,connect,send refused") << false << false;
    QTest::newRow("reconnect, the edit refused")
        << steps("read,offline,edit,connect,send edit refused") << true << true;
    QTest::newRow("reconnect, read incomplete")
        << steps("read,offline,edit,connect,read incomplete") << true << true;
    QTest::newRow("reconnect, the edited value sent")
        << steps("read,offline,edit,connect,edit") << false << true;
    QTest::newRow("file loaded offline") << steps("offline,load") << true << false;
    QTest::newRow("a send refused, then a file loaded offline")
        << steps("read,send refused,offline,load") << true << false;
    QTest::newRow("file loaded offline, sent")
        << steps("offline,load,connect,send") << false << false;
}

void TestParameterStore::changesNotSent()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, unsent);
    QFETCH(bool, unsaved);
    QTemporaryDir folder;
    m_store->SetFileName(folder.filePath(QStringLiteral("saved.vkt")));
    // This is the store's text before any step, and the load step loads it back.
    const QByteArray file = m_store->fileText();
    for (const QString& step : steps) {
        // A refusal or failed read applies only to the step that sets it, so both lists are
        // cleared before each step.
        m_link.refusedNumbers.clear();
        m_link.failedReads.clear();
        if (step == QLatin1String("offline") || step == QLatin1String("connect")) {
            m_link.connected = step == QLatin1String("connect");
        } else if (step == QLatin1String("read") || step == QLatin1String("read incomplete")) {
            if (step != QLatin1String("read"))
                m_link.failedReads << 39;
            // An incomplete read fails on parameter 39 and must return false.
            QCOMPARE(m_store->ReadAllFromEcu(), step == QLatin1String("read"));
        } else if (step == QLatin1String("edit")) {
            m_link.clearCalls();
            // The edit writes 2000 to identifier 56. Only a connected link sees the one write.
            QCOMPARE(m_store->SetParameter(56, 2000), 1);
            QCOMPARE(m_store->GetParameter(56), 2000.0);
            QCOMPARE(m_link.callsStartingWith(QStringLiteral("Write")).size(),
                     m_link.connected ? 1 : 0);
        } else if (step == QLatin1String("save")) {
            QVERIFY(m_store->SaveFile());
        } else if (step.startsWith(QLatin1String("send"))) {
            // The send refused step refuses ECU number 39. The send edit refused step names the
            // edit by the low byte of identifier 56's code.
            if (step == QLatin1String("send refused"))
                m_link.refusedNumbers << 39;
            else if (step == QLatin1String("send edit refused"))
                m_link.refusedNumbers << (ConfCar::CodeOf(56) & 0xFF);
            // WriteAllToEcu returns the count not taken, so 0 means a whole send.
            QCOMPARE(m_store->WriteAllToEcu() == 0, step == QLatin1String("send"));
        } else if (step == QLatin1String("load")) {
            m_link.clearCalls();
            int notSent = 0;
            // Loading offline reports how many values it could not send, which must be more than
            // none, and it sends nothing.
            QVERIFY(m_store->LoadText(file, nullptr, &notSent));
            QVERIFY(notSent > 0);
            QVERIFY(m_link.callsStartingWith(QStringLiteral("Write")).isEmpty());
            // Nothing was sent: no earlier send's figures stand for it.
            QCOMPARE(m_store->lastBulkWrite().attempted, 0);
            QVERIFY(m_store->lastBulkWrite().notTaken.isEmpty());
        } else {
            QFAIL(qPrintable(step));
        }
    }
    QCOMPARE(m_store->hasUnsentChanges(), unsent);
    QCOMPARE(m_store->hasUnsavedChanges(), unsaved);
}

void TestParameterStore::bulkWriteCountsRefusals_data()
{
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<int>("unsent");
    QTest::newRow("all taken") << QList<int>{} << 0;
    // Refusing 31 leaves one value untaken. Refusing 25 leaves all three of its elements. Refusing
    // 2 and 27 leaves one value plus 27's two elements, making 3.
    QTest::newRow("one value") << QList<int>{31} << 1;
    QTest::newRow("an array of three") << QList<int>{25} << 3;
    QTest::newRow("a value and an array") << QList<int>{2, 27} << 3;
}

void TestParameterStore::bulkWriteCountsRefusals()
{
    QFETCH(QList<int>, refused);
    QFETCH(int, unsent);
    for (int number : refused)
        m_link.refusedNumbers << number;
    QCOMPARE(m_store->WriteAllToEcu(), unsent);
}

void TestParameterStore::bulkWriteSaysWhatWasNotTaken_data()
{
    QTest::addColumn<QList<int>>("refused");
    // The link closes during this write, counted from 1 (-1: never): it
    // and every write after it fail.
    QTest::addColumn<int>("lostAt");
    QTest::addColumn<QStringList>("notTaken");
    QTest::newRow("all taken") << QList<int>{} << -1 << QStringList{};
    QTest::newRow("one value") << QList<int>{31} << -1 << QStringList{"31"};
    QTest::newRow("the elements of an array")
        << QList<int>{25} << -1 << QStringList{"25[0]", "25[1]", "25[2]"};
    // ECU parameter 54 is sent for both identifiers 57 and 54, so refusing it names both, in
    // sending order.
    QTest::newRow("one ECU value behind two identifiers")
        << QList<int>{54} << -1 << QStringList{"57", "54"};
    // The ECU takes only the reset of its fault bits: they are not sent.
    QTest::newRow("fault bits refused") << QList<int>{53} << -1 << QStringList{};
    // Of the 61 writes, the 59th and every later one fail. The last three writes are elements 3 to
    // 5 of array 61.
    QTest::newRow("line lost before the last three")
        << QList<int>{} << 59 << QStringList{"61[3]", "61[4]", "61[5]"};
}

void TestParameterStore::bulkWriteSaysWhatWasNotTaken()
{
    QFETCH(QList<int>, refused);
    QFETCH(int, lostAt);
    QFETCH(QStringList, notTaken);
    for (int number : refused)
        m_link.refusedNumbers << number;
    int writes = 0;
    // Only Write calls are counted, so reads do not move the point where the line is lost. From
    // that write on, refuseAll stays set.
    m_link.onCall = [this, lostAt, &writes](const QString& call) {
        if (call.startsWith(QLatin1String("Write")) && ++writes == lostAt)
            m_link.refuseAll = true;
    };

    QCOMPARE(m_store->WriteAllToEcu(), notTaken.size());
    QStringList names;
    // A negative index marks a scalar value, and an element is shown as id[index].
    for (const ConfCar::ValueRef& value : m_store->lastBulkWrite().notTaken)
        names << (value.index < 0 ? QString::number(value.id)
                                  : QStringLiteral("%1[%2]").arg(value.id).arg(value.index));
    QCOMPARE(names, notTaken);
    // All 61 writes are attempted whatever is refused, and the fault bits, 53, are never written.
    QCOMPARE(m_store->lastBulkWrite().attempted, 61);
    QVERIFY(m_link.callsStartingWith(QStringLiteral("WriteParameter(53,")).isEmpty());
}

void TestParameterStore::currentEcuIsReadOnlyFromTheAcceptedEcu_data()
{
    using Outcome = CurrentEcu::Outcome;
    QTest::addColumn<bool>("accepted");     // an ECU {0, 0, 1, 31} was accepted
    QTest::addColumn<QByteArray>("ecuNow"); // what the ECU on the line says
    QTest::addColumn<bool>("identifies");   // its identification is read
    QTest::addColumn<bool>("readFails");    // a value cannot be read
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("configurationRead"); // any value was asked for
    // These are the bytes of the accepted block {0, 0, 1, 31}. The other rows differ from it in
    // the last byte or the second byte.
    const QByteArray same("\x00\x00\x01\x1f", 4);
    QTest::newRow("the accepted ECU") << true << same << true << false << Outcome::Read << true;
    QTest::newRow("another car's ECU")
        << true << QByteArray("\x00\x00\x01\x20", 4) << true << false << Outcome::OtherEcu << false;
    QTest::newRow("another kind") << true << QByteArray("\x00\x02\x01\x1f", 4) << true << false
                                  << Outcome::OtherEcu << false;
    QTest::newRow("none accepted") << false << same << true << false << Outcome::OtherEcu << false;
    QTest::newRow("no identification")
        << true << same << false << false << Outcome::NotRead << false;
    QTest::newRow("a value not read") << true << same << true << true << Outcome::NotRead << true;
}

void TestParameterStore::currentEcuIsReadOnlyFromTheAcceptedEcu()
{
    QFETCH(bool, accepted);
    QFETCH(QByteArray, ecuNow);
    QFETCH(bool, identifies);
    QFETCH(bool, readFails);
    QFETCH(CurrentEcu::Outcome, outcome);
    QFETCH(bool, configurationRead);
    if (accepted)
        m_store->acceptedEcu = IdentificationBlock{0, 0, 1, 31};
    // The fake reports these four bytes as the ECU's identification, and identificationResult
    // decides whether identifying succeeds.
    std::copy(ecuNow.cbegin(), ecuNow.cend(), m_link.identification);
    m_link.identificationResult = identifies;
    // The ECU was changed behind the program's back.
    m_link.readValues[2] = {22};
    m_link.readValues[56] = {40};
    if (readFails)
        m_link.failedReads << 46;
    const auto before = m_store->cells();

    // The rows show when values are read. With no match, no accepted ECU or no identification,
    // nothing is read. A copy comes back only when every value is also read.
    const CurrentEcu::Reading reading = CurrentEcu::read(*m_store);

    QCOMPARE(reading.outcome, outcome);
    QCOMPARE(reading.configuration.has_value(), outcome == CurrentEcu::Outcome::Read);
    QCOMPARE(m_link.callsStartingWith(QStringLiteral("ReadParameter")).isEmpty(),
             !configurationRead);
    // The store is never changed; the copy holds what the ECU holds, and can
    // still name the ECU it came from.
    QVERIFY(m_store->cells() == before);
    if (reading.configuration) {
        QCOMPARE(*reading.configuration->SlotOf(2), 22);
        // A raw 40 in cell 56 shows as 3000.
        QCOMPARE(reading.configuration->ShownValue(56), 3000.0);
        QCOMPARE(reading.configuration->link(), &m_link);
    }
    QVERIFY(m_link.callsStartingWith(QStringLiteral("Write")).isEmpty());
}

void TestParameterStore::bulkReadSequence()
{
    QStringList sequence;
    RecordingSink sink;
    sink.calls = &sequence;
    // Link calls and progress reports go into one list, so their order is checked together.
    m_link.onCall = [&](const QString& call) { sequence << call; };
    m_store->setProgressSink(&sink);
    *m_store->SlotOf(73) = 4;
    *m_store->SlotOf(74) = 51;

    QVERIFY(m_store->ReadAllFromEcu());

    const QString step = QStringLiteral("Progress(9,1)");
    QStringList expected;
    // There are twelve groups of reads, with Progress(9,1) between each pair and Progress(100,0)
    // only at the end. ECU parameter 54 is read in both the second and third groups. Some entries
    // are codes rather than identifiers, such as 24892 for array 60.
    expected << readCalls({1, 2, 62}) << step << readCalls({54, 63, 58, 56}) << step
             << readCalls({54, 3, 59, 4, 51}) << step << readCalls({5, 6, 519, 8, 39}) << step
             << readCalls({38, 36, 35, 31}) << step << readCalls({32, 33, 34}) << step
             << readCalls({41, 42, 24892}) << step << readCalls({57, 40, 23, 24, 24893}) << step
             << readCalls({9, 10, 12569, 8475}) << step << readCalls({28, 17, 12, 13, 45}) << step
             << readCalls({44, 18, 48, 43, 22, 55}) << step
             << readCalls({30, 19, 52, 53, 14, 15, 16, 46}) << QStringLiteral("Progress(100,0)");
    QCOMPARE(sequence, expected);
    // Cells 73 and 74 were set to 4 and 51 before the read, and both end at 0.
    QCOMPARE(*m_store->SlotOf(73), 0);
    QCOMPARE(*m_store->SlotOf(74), 0);
}

void TestParameterStore::bulkReadKeepsUnfilledCells()
{
    m_link.readValues[54] = {33};
    m_link.readValues[57] = {12};
    // Array 25 gets its three cells 1, 2 and 3. Identifier 31 gets no value from the fake and
    // keeps its content.
    m_link.readValues[25] = {1, 2, 3};
    const int before = *m_store->SlotOf(31);
    m_store->ReadAllFromEcu();
    // ECU parameter 54 fills both of its identifiers; 57 goes to 66.
    QCOMPARE(*m_store->SlotOf(54), 33);
    QCOMPARE(*m_store->SlotOf(57), 33);
    QCOMPARE(*m_store->SlotOf(66), 12);
    QCOMPARE(m_store->SlotOf(25)[2], 3);
    QCOMPARE(*m_store->SlotOf(31), before);
}

void TestParameterStore::bulkReadIsAllOrNothing_data()
{
    QTest::addColumn<int>("failingNumber");
    QTest::addColumn<int>("progressSteps");
    // progressSteps counts the Progress(9,1) reports before the failure: none before the first
    // read, six before array 60 in the seventh group, and eleven before 46 in the last group.
    QTest::newRow("first read") << 1 << 0;
    QTest::newRow("an array in the middle") << 60 << 6;
    QTest::newRow("last read") << 46 << 11;
}

void TestParameterStore::bulkReadIsAllOrNothing()
{
    QFETCH(int, failingNumber);
    QFETCH(int, progressSteps);
    QStringList progress;
    RecordingSink sink;
    sink.calls = &progress;
    m_store->setProgressSink(&sink);
    // Every read before the failing one brings new values.
    for (int number : {1, 2, 62, 56, 31, 60, 46})
        m_link.readValues[number] = QVector<int>(6, 7);
    m_link.failedReads << failingNumber;
    *m_store->SlotOf(74) = 51;
    const auto before = m_store->cells();

    // The failing read ends the bulk read. No cell changes, no Progress(100,0) is reported, and
    // the last read asked is the failing one's code.
    QVERIFY(!m_store->ReadAllFromEcu());

    QVERIFY(m_store->cells() == before);
    QCOMPARE(progress, QStringList(progressSteps, QStringLiteral("Progress(9,1)")));
    const QStringList reads = m_link.callsStartingWith(QStringLiteral("ReadParameter"));
    QVERIFY(!reads.isEmpty());
    QCOMPARE(reads.last(), QStringLiteral("ReadParameter(%1)").arg(ConfCar::CodeOf(failingNumber)));
}

// Each row: how the last whole transfer went, whether the link stays
// connected, and whether the store then holds the accepted ECU's
// configuration, which alone lets a saved file name that ECU.
void TestParameterStore::storeHoldsTheEcusConfigurationAfterAWholeTransfer_data()
{
    QTest::addColumn<QString>("transfer");
    QTest::addColumn<bool>("staysConnected");
    QTest::addColumn<bool>("holds");
    QTest::newRow("nothing read since the ECU was accepted") << "none" << true << false;
    QTest::newRow("whole read") << "read" << true << true;
    QTest::newRow("read refused part-way") << "read refused" << true << false;
    QTest::newRow("read unanswered part-way") << "read unanswered" << false << false;
    QTest::newRow("bulk write all taken") << "write" << true << true;
    QTest::newRow("bulk write with a refusal") << "write refused" << true << false;
}

void TestParameterStore::storeHoldsTheEcusConfigurationAfterAWholeTransfer()
{
    QFETCH(QString, transfer);
    QFETCH(bool, staysConnected);
    QFETCH(bool, holds);
    const IdentificationBlock accepted{5, 0, 7, 9};
    // The fake identifies as the accepted block, and the store accepts it before the transfer.
    m_link.identifyAs(accepted);
    m_store->acceptEcu(accepted);
    if (transfer.startsWith(QLatin1String("read"))) {
        if (transfer != QLatin1String("read"))
            m_link.failedReads << 39;
        // A read that gets no answer leaves the link disconnected; a refused read keeps it
        // connected.
        if (transfer == QLatin1String("read unanswered"))
            m_link.lastFailure = LinkFailureNoAnswer;
        else if (transfer == QLatin1String("read refused"))
            m_link.lastFailure = LinkFailureRefused;
        QCOMPARE(m_store->ReadAllFromEcu(), transfer == QLatin1String("read"));
    } else if (transfer.startsWith(QLatin1String("write"))) {
        if (transfer != QLatin1String("write"))
            m_link.refusedNumbers << 39;
        QCOMPARE(m_store->WriteAllToEcu(), transfer == QLatin1String("write") ? 0 : 1);
    }
    QCOMPARE(m_link.connected, staysConnected);
    QCOMPARE(m_store->holdsEcuConfiguration(), holds);
    // The header's first line: the ECU's identification, or that of a
    // save without a connection.
    const QList<QByteArray> lines = m_store->fileText().split('\n');
    const QByteArray header = lines.value(1).trimmed();
    const QByteArray expected = holds ? "5 0 7 9" : "0 0 1 0";
    QCOMPARE(header, expected);
    QCOMPARE(m_store->acceptedEcuFileText().split('\n').value(1).trimmed(), expected);
    // A new connection starts over.
    m_store->acceptEcu(accepted);
    QVERIFY(!m_store->holdsEcuConfiguration());
}

// A refused bulk write after a whole read: the ECU now holds neither what
// was read nor the store, so a backup no longer names it.
void TestParameterStore::refusedBulkWriteEndsHoldingTheEcusConfiguration()
{
    const IdentificationBlock accepted{5, 0, 7, 9};
    m_link.identifyAs(accepted);
    m_store->acceptEcu(accepted);
    QVERIFY(m_store->ReadAllFromEcu());
    QVERIFY(m_store->holdsEcuConfiguration());
    // Refusing ECU number 39 makes the bulk write report one value not taken.
    m_link.refusedNumbers << 39;
    QCOMPARE(m_store->WriteAllToEcu(), 1);
    QVERIFY(!m_store->holdsEcuConfiguration());
    QCOMPARE(m_store->acceptedEcuFileText().split('\n').value(1).trimmed(), QByteArray("0 0 1 0"));
}

void TestParameterStore::bulkWriteSequence_data()
{
    QTest::addColumn<int>("levelSensor");
    QTest::addColumn<bool>("sendsCalibration");
    // Only level sensor values 131 and 4 make the bulk write send the six elements of array 60,
    // which adds 6 to the 61 writes.
    QTest::newRow("129") << 129 << false;
    QTest::newRow("131") << 131 << true;
    QTest::newRow("4") << 4 << true;
    QTest::newRow("2") << 2 << false;
}

void TestParameterStore::bulkWriteSequence()
{
    QFETCH(int, levelSensor);
    QFETCH(bool, sendsCalibration);
    *m_store->SlotOf(59) = levelSensor;
    *m_store->SlotOf(57) = 7;
    *m_store->SlotOf(54) = 30;
    m_link.refuseAll = true; // a refusal does not stop it: it always runs to the end

    // Every write was refused, and each one is counted.
    QCOMPARE(m_store->WriteAllToEcu(), sendsCalibration ? 67 : 61);

    // Builds the expected scalar writes, each under the identifier's ECU code with the cell's
    // current value.
    auto scalars = [this](std::initializer_list<int> ids) {
        QStringList calls;
        for (int id : ids)
            calls << QStringLiteral("WriteParameter(%1,%2)")
                         .arg(ConfCar::CodeOf(id))
                         .arg(*m_store->SlotOf(id));
        return calls;
    };
    // Builds the expected element writes by identifier and index. Arrays 25, 27 and 61 have 3, 2
    // and 6 cells, which with 50 scalars makes 61.
    auto elements = [this](int id) {
        QStringList calls;
        for (int i = 0; i < ConfCar::CellCountOf(id); ++i)
            calls << QStringLiteral("WriteElement(%1,%2,%3)")
                         .arg(id)
                         .arg(i)
                         .arg(m_store->SlotOf(id)[i]);
        return calls;
    };
    // The fault bits (53) are not among them: the ECU takes only their reset.
    QStringList expected;
    // Identifier 66 sits where the whole read asks for 57, the ECU number whose value fills cell
    // 66.
    expected << scalars({1,  2,  62, 57, 58, 63, 56, 54, 3,  59, 4,  51, 5,  6,  7, 8,
                         39, 38, 36, 35, 31, 32, 33, 34, 41, 42, 66, 40, 23, 24, 9, 10})
             << elements(25) << elements(27)
             << scalars({28, 17, 12, 13, 45, 44, 18, 48, 43, 22, 55, 30, 19, 52, 14, 15, 16, 46})
             << elements(61);
    if (sendsCalibration)
        expected << elements(60);
    QCOMPARE(m_link.calls, expected);
    // ECU parameter 54 goes twice; the second (cell 54) decides.
    QCOMPARE(m_link.calls[3], QStringLiteral("WriteParameter(54,7)"));
    QCOMPARE(m_link.calls[7], QStringLiteral("WriteParameter(54,30)"));
}

void TestParameterStore::defaults()
{
    *m_store->SlotOf(31) = 99;
    m_store->SlotOf(27)[1] = 77;
    // LoadDefaults sets the listed cells and array elements without any call to the link.
    m_store->LoadDefaults();
    const QList<QPair<int, int>> expected = {{1, 0},   {2, 50},  {19, 250}, {22, 251}, {36, 255},
                                             {41, 12}, {56, 60}, {57, 5},   {58, 156}, {59, 129},
                                             {31, 25}, {74, 51}, {73, 0},   {66, 0},   {46, 4}};
    for (const auto& entry : expected)
        QCOMPARE(*m_store->SlotOf(entry.first), entry.second);
    QCOMPARE(m_store->SlotOf(25)[2], 178);
    QCOMPARE(m_store->SlotOf(60)[5], 225);
    QCOMPARE(m_store->SlotOf(61)[0], 20);
    QCOMPARE(m_store->SlotOf(27)[0], 28);
    QCOMPARE(m_store->SlotOf(27)[1], 77); // no default of its own
    QVERIFY(m_link.calls.isEmpty());
}

QTEST_GUILESS_MAIN(TestParameterStore)
#include "tst_parameterstore.moc"
