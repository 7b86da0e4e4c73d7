// The option boxes' rules: the signed byte form, when a stored value means
// an option is on, what ticking and clearing write, and the value rows'
// ranges, with mirrored sensors taken from a store on a fake link.
#include "ConfCar.h"
#include "EditorOptions.h"
#include "FakeLink.h"

#include <QtTest>

using namespace EditorOptions;

class TestEditorOptions : public QObject
{
    Q_OBJECT
private slots:
    void signedForm_data();
    void signedForm();
    void optionOnFromTheStore_data();
    void optionOnFromTheStore();
    void writtenValues_data();
    void writtenValues();
    void valueRowsNeverTakeTheOffValue_data();
    void valueRowsNeverTakeTheOffValue();
};

void TestEditorOptions::signedForm_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("shown");
    // Stored bytes are sign and magnitude: bit 7 marks a negative and the low seven bits hold the
    // size, so 133 = 128 + 5 shows as -5 and 255 as -127, while 0 to 127 pass unchanged.
    QTest::newRow("133 is -5") << 133.0 << -5.0;
    // 128 is the negative zero and shows as plain 0.
    QTest::newRow("128 is 0") << 128.0 << 0.0;
    QTest::newRow("255 is -127") << 255.0 << -127.0;
    QTest::newRow("127 stays") << 127.0 << 127.0;
    QTest::newRow("0 stays") << 0.0 << 0.0;
    QTest::newRow("120 stays") << 120.0 << 120.0;
}

void TestEditorOptions::signedForm()
{
    QFETCH(double, stored);
    QFETCH(double, shown);
    QCOMPARE(signedShown(stored), shown);
    if (stored != 128) // -0 has no form of its own
        QCOMPARE(signedStored(shown), stored);
}

// Each row: the identifier, the raw value stored, whether the sensors are
// mirrored, and whether the option reads as on.
void TestEditorOptions::optionOnFromTheStore_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("raw");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<bool>("on");
    // Engine speeds are kept as 120000 / speed.
    QTest::newRow("over-rev 10000 off") << "overRev" << 62 << 12 << false << false;
    QTest::newRow("over-rev 6000 on") << "overRev" << 62 << 20 << false << true;
    QTest::newRow("over-rev 7500 on") << "overRev" << 62 << 16 << false << true;
    QTest::newRow("over-rev 0 off") << "overRev" << 62 << 0 << false << false;
    // The low level is on for 12 and off for 0 whether or not the sensor is mirrored.
    QTest::newRow("low level 0 off") << "lowLevel" << 66 << 0 << false << false;
    QTest::newRow("low level 12 on") << "lowLevel" << 66 << 12 << false << true;
    QTest::newRow("low level mirrored, 0 off") << "lowLevel" << 66 << 0 << true << false;
    QTest::newRow("low level mirrored, 12 on") << "lowLevel" << 66 << 12 << true << true;
    // 255 switches kick-down off in both TPS orientations; 204 is on in both.
    QTest::newRow("kick-down 255 off") << "kickDown" << 38 << 255 << false << false;
    QTest::newRow("kick-down 204 on") << "kickDown" << 38 << 204 << false << true;
    QTest::newRow("kick-down falling, 255 off") << "kickDown" << 38 << 255 << true << false;
    QTest::newRow("kick-down falling, 204 on") << "kickDown" << 38 << 204 << true << true;
    // Only 255 switches the jump off, although 250 to 254 show above 4.9 V.
    QTest::newRow("kick-down 250 on") << "kickDown" << 38 << 250 << false << true;
    QTest::newRow("kick-down 254 on") << "kickDown" << 38 << 254 << false << true;
    QTest::newRow("kick-down falling, 254 on") << "kickDown" << 38 << 254 << true << true;
    // Cut-off reads raw 12 and 0 as off, like over-rev.
    QTest::newRow("cut-off 10000 off") << "cutOff" << 41 << 12 << false << false;
    QTest::newRow("cut-off 1700 on") << "cutOff" << 41 << 70 << false << true;
    QTest::newRow("cut-off 0 off") << "cutOff" << 41 << 0 << false << false;
    // Idle entry uses the signed form: 127 is off, while 133 (-5) and 0 are on.
    QTest::newRow("idle entry 127 off") << "idlePosition" << 17 << 127 << false << false;
    QTest::newRow("idle entry 133 on") << "idlePosition" << 17 << 133 << false << true;
    QTest::newRow("idle entry 0 on") << "idlePosition" << 17 << 0 << false << true;
    QTest::newRow("limited opening 255 off") << "limitedOpening" << 19 << 255 << false << false;
    QTest::newRow("limited opening 25 on") << "limitedOpening" << 19 << 25 << false << true;
    // Open loop is off at 0; full power is the other way round, on at 0 and off at 4.
    QTest::newRow("open loop 0 off") << "openLoop" << 43 << 0 << false << false;
    QTest::newRow("open loop 100 on") << "openLoop" << 43 << 100 << false << true;
    QTest::newRow("full power 0 on") << "fullPower" << 46 << 0 << false << true;
    QTest::newRow("full power 4 off") << "fullPower" << 46 << 4 << false << false;
}

void TestEditorOptions::optionOnFromTheStore()
{
    QFETCH(QString, option);
    QFETCH(int, id);
    QFETCH(int, raw);
    QFETCH(bool, mirrored);
    QFETCH(bool, on);
    // Each row builds its own link and store, so the slots it sets cannot carry over to the next
    // row.
    FakeLink link;
    link.connected = true;
    ConfCar store(QStringLiteral("default.vkt"), &link);
    // 131: a mirrored level sensor, 2 a plain one; 1: a falling TPS.
    *store.SlotOf(59) = mirrored ? 131 : 2;
    *store.SlotOf(3) = mirrored ? 1 : 0;
    *store.SlotOf(id) = raw;
    // Most options are judged on the value as GetParameter shows it, raw 16 on identifier 62 being
    // 7500; kick-down alone is given the raw byte.
    const double shown = store.GetParameter(id);
    // Stays false for an option name no branch matches, which then passes only a row expecting
    // off.
    bool result = false;
    if (option == "overRev")
        result = overRevOn(shown);
    else if (option == "lowLevel")
        result = lowLevelOn(shown, store.LevelInverted());
    else if (option == "kickDown")
        result = kickDownOn(raw);
    else if (option == "cutOff")
        result = cutOffOn(shown);
    else if (option == "idlePosition")
        result = idlePositionOn(shown);
    else if (option == "limitedOpening")
        result = limitedOpeningOn(shown);
    else if (option == "openLoop")
        result = openLoopOn(shown);
    else if (option == "fullPower")
        result = fullPowerOn(shown);
    QCOMPARE(result, on);
}

// What ticking and clearing write, and the raw value that reaches the ECU.
void TestEditorOptions::writtenValues_data()
{
    // Each row gives the shown value that ticking or clearing produces and the single call the
    // fake link must record.
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("written");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<QString>("call");
    // Over-rev writes 20 (6000) when ticked and 12 (10000) when cleared.
    QTest::newRow("over-rev ticked") << 62 << OverRevTicked << false << "WriteParameter(62,20)";
    QTest::newRow("over-rev cleared") << 62 << OverRevOff << false << "WriteParameter(62,12)";
    // Low-level values are edited under identifier 66 but reach the link as parameter 57, whether
    // mirrored or not.
    QTest::newRow("low level ticked")
        << 66 << lowLevelValue(true, false) << false << "WriteParameter(57,12)";
    QTest::newRow("low level cleared, mirrored")
        << 66 << lowLevelValue(false, true) << true << "WriteParameter(57,0)";
    QTest::newRow("low level ticked, mirrored")
        << 66 << lowLevelValue(true, true) << true << "WriteParameter(57,12)";
    // Kick-down sends 204 ticked and 255 cleared in either orientation, matching what kickDownOn
    // reads as on and off.
    QTest::newRow("kick-down ticked")
        << 38 << kickDownTps(true, false) << false << "WriteParameter(38,204)";
    QTest::newRow("kick-down cleared")
        << 38 << kickDownTps(false, false) << false << "WriteParameter(38,255)";
    QTest::newRow("kick-down falling ticked")
        << 38 << kickDownTps(true, true) << true << "WriteParameter(38,204)";
    QTest::newRow("kick-down falling cleared")
        << 38 << kickDownTps(false, true) << true << "WriteParameter(38,255)";
    QTest::newRow("cut-off ticked") << 41 << CutOffTicked << false << "WriteParameter(41,70)";
    QTest::newRow("idle entry cleared")
        << 17 << IdlePositionOff << false << "WriteParameter(17,127)";
    // signedStored(-5) is 133, so the typed value reaches the ECU in sign and magnitude form.
    QTest::newRow("idle entry -5") << 17 << signedStored(-5) << false << "WriteParameter(17,133)";
    QTest::newRow("open loop ticked")
        << 43 << openLoopValue(true) << false << "WriteParameter(43,100)";
    // Clearing full power writes 4, the raw value fullPowerOn reads as off.
    QTest::newRow("full power cleared")
        << 46 << fullPowerValue(false) << false << "WriteParameter(46,4)";
}

void TestEditorOptions::writtenValues()
{
    QFETCH(int, id);
    QFETCH(double, written);
    QFETCH(bool, mirrored);
    QFETCH(QString, call);
    FakeLink link;
    link.connected = true;
    // A fresh link per row keeps calls holding only this row's writes; the slots set next steer
    // the mirrored rows.
    ConfCar store(QStringLiteral("default.vkt"), &link);
    *store.SlotOf(59) = mirrored ? 131 : 2;
    *store.SlotOf(3) = mirrored ? 1 : 0;
    // SetParameter returns 1 and makes exactly one link call, since calls is compared as a whole.
    QCOMPARE(store.SetParameter(id, written), 1);
    QCOMPARE(link.calls, QStringList{call});
}

void TestEditorOptions::valueRowsNeverTakeTheOffValue_data()
{
    // Each row pairs a value row's range with the value that switches its option off.
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("offValue");
    QTest::newRow("limited opening")
        << limitedOpeningRange().minimum << limitedOpeningRange().maximum << LimitedOpeningOff;
    QTest::newRow("open loop") << openLoopRange().minimum << openLoopRange().maximum
                               << openLoopValue(false);
    QTest::newRow("kick-down, rising") << kickDownRange(false).minimum
                                       << kickDownRange(false).maximum << kickDownTps(false, false);
    QTest::newRow("kick-down, falling")
        << kickDownRange(true).minimum << kickDownRange(true).maximum << kickDownTps(false, true);
    QTest::newRow("low level") << lowLevelRange(false).minimum << lowLevelRange(false).maximum
                               << lowLevelValue(false, false);
    QTest::newRow("low level, mirrored")
        << lowLevelRange(true).minimum << lowLevelRange(true).maximum << lowLevelValue(false, true);
}

void TestEditorOptions::valueRowsNeverTakeTheOffValue()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, offValue);
    // Outside the range at either end, so no value typed into the row can turn its option off.
    QVERIFY(offValue < minimum || offValue > maximum);
    // Nor does ticking the fixed idle TPS put its value below its row;
    // clearing leaves the value as it is.
    QCOMPARE(fixedIdleTps(true, 0), FixedIdleTpsMinimum);
    // A ticked value already set, 1.5 here, is kept as it is.
    QCOMPARE(fixedIdleTps(true, 1.5), 1.5);
    QCOMPARE(fixedIdleTps(false, 0), 0.0);
    QCOMPARE(fixedIdleTps(false, 1.5), 1.5);
}

// No application object is made, as nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestEditorOptions)
#include "tst_editoroptions.moc"
