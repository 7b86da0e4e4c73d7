// The vehicle configuration window: its rows, its handlers (change-over,
// yellow wires, level sensor, lambda emulation), the second kind's layout
// and the erasing of the ECU.
#include "ConfCar.h"
#include "ConfigurationBackups.h"
#include "EditorFixture.h"
#include "EmulationWave.h"
#include "RowEditor.h"
#include "TFormEmulazione.h"
#include "TFormSensore.h"
#include "TFormVettura.h"
#include "platform/Platform.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <memory>

using Row = TFormVettura::Row;

// Qt Test case for the vehicle window. For each slot, init gives a fresh fixture and backup
// folder, openWindow builds the window, and cleanup tears both down. The scripted link, store,
// platform and dictionary come from EditorFixture. Each test drives the window through its row
// editor and compares the calls the link recorded.
class TestVettura : public QObject, protected EditorFixture
{
    Q_OBJECT

private slots:
    // Runs once before every slot. It fixes the screen width that opensFilledWithoutWriting checks
    // the window against.
    void initTestCase();
    void init();
    void cleanup();

    // Opening, captions, the second kind's layout and the change-over and speed rows.
    void opensFilledWithoutWriting();
    void keptTextsComeFromTheDictionary();
    void secondKindLayout();
    // Each _data slot feeds the same-named test through QFETCH, one run per newRow.
    void changeOverAndYellowWires_data();
    void changeOverAndYellowWires();
    void changeOverSpeedReadBack_data();
    void changeOverSpeedReadBack();
    void typingReplacesAFieldReachedWithTheArrows();
    void withoutTheEcuEnterKeepsTheValueInTheProgram();

    // The level-sensor list: which entry a stored type selects, the writes each pick sends, and
    // how a refusal is rolled back.
    void sensorEntryOfTheStore_data();
    void sensorEntryOfTheStore();
    void sensorReserve();
    void sensorCalibrationCancelled();
    void sensorCalibrationStored_data();
    void sensorCalibrationStored();
    void sensorRefusals_data();
    void sensorRefusals();

    // The lambda emulation list, its wave editor and the refusals of its writes.
    void emulationEntries_data();
    void emulationEntries();
    void emulationStandardWave();
    void emulationBuiltWave();
    void emulationEditorCancelledWritesNothing();
    void emulationDesigner_data();
    void emulationDesigner();
    void emulationRefusals_data();
    void emulationRefusals();

    // The erase button: declined, refused, read back, and the wait after it.
    void eraseAnsweredNo();
    void eraseRefused();
    void eraseReadsTheEcuBack_data();
    void eraseReadsTheEcuBack();
    void eraseWaitTakesNoInput();

private:
    // Builds and shows a new window, waits until it is active, then clears the link's calls so
    // that only what the test does afterwards is counted.
    void openWindow();
    void pick(int row, int entry);
    // Only the write calls; reads made while filling or refreshing the window are left out of the
    // comparisons.
    QStringList writes() const { return m_link.callsStartingWith(QStringLiteral("Write")); }
    // The closed list of a row, as the window's row editor holds it.
    EditorList* list(int row) { return m_window->editor().list(row); }
    // From the call that starts with prefix on, the ECU answers nothing and
    // the link says so.
    void loseTheEcuFrom(const QString& prefix);

    // A new folder per test, so backupTexts sees only the backups that test made.
    std::unique_ptr<QTemporaryDir> m_backupFolder;
    // The backups kept so far, oldest first.
    QStringList backupTexts() const;
    // Replaced on each openWindow, which destroys the window before it; reset first in cleanup.
    std::unique_ptr<TFormVettura> m_window;
};

void TestVettura::initTestCase()
{
    Platform::setScreenWidthForTesting(800);
}

void TestVettura::init()
{
    // The previous test's fixture state is dropped before the dictionary is loaded again.
    reset();
    QVERIFY(loadDictionary());
    // The ECU on the line is the one the connection accepted.
    m_store->acceptedEcu = IdentificationBlock{};
    // Backups go into this test's own temporary folder, set on the session before any window
    // opens.
    m_backupFolder = std::make_unique<QTemporaryDir>();
    m_session->backups().setFolder(m_backupFolder->path());
}

QStringList TestVettura::backupTexts() const
{
    QStringList texts;
    // Each entry is prepended, so the result is in the reverse of the order list() gives.
    for (const BackupEntry& entry : ConfigurationBackups(m_backupFolder->path()).list()) {
        QFile file(entry.path);
        // An entry that cannot be opened still counts, as an empty string, so the size matches the
        // number of backups.
        texts.prepend(file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll())
                                                     : QString());
    }
    return texts;
}

void TestVettura::cleanup()
{
    // The window, built on the session, is destroyed before the fixture is checked and released.
    m_window.reset();
    // On failure QVERIFY returns from cleanup, so release and the dictionary reset are skipped
    // then.
    QVERIFY(verifyAnswers());
    release();
    m_dictionary.reset();
}

void TestVettura::openWindow()
{
    // No parent: the test owns the window through the unique_ptr.
    m_window = std::make_unique<TFormVettura>(nullptr, *m_session);
    // Cut to 20 ms so that the erase tests finish quickly; eraseWaitTakesNoInput raises it to 300
    // ms to have time to press keys during the wait.
    m_window->setEraseWaitMilliseconds(20);
    m_window->show();
    // Key clicks and focus checks need the window active first.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Calls made while the window filled its rows are dropped here.
    m_link.clearCalls();
}

void TestVettura::loseTheEcuFrom(const QString& prefix)
{
    // The hook sees every call's text. From the first call that starts with prefix, the link is
    // marked disconnected, refuses everything and fails every read with no answer. The flags stay
    // set afterwards.
    m_link.onCall = [this, prefix](const QString& call) {
        if (!call.startsWith(prefix))
            return;
        m_link.connected = false;
        m_link.refuseAll = true;
        m_link.failAllReads = true;
        m_link.lastFailure = LinkFailureNoAnswer;
    };
}

// The user's pick of an entry in a closed list.
void TestVettura::pick(int row, int entry)
{
    // The arrow row is moved first so that the handler works on the current row.
    m_window->editor().moveToRow(row);
    list(row)->setCurrentIndex(entry);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
    // choice would emit it.
    emit list(row)->activated(entry);
}

void TestVettura::opensFilledWithoutWriting()
{
    m_link.clearCalls();
    openWindow();
    // Filling the rows from the store must send nothing to the ECU.
    QVERIFY(writes().isEmpty());
    QCOMPARE(m_window->editor().arrowRow(), int(TFormVettura::RowCilindri));
    // The cylinders list uses parameter 2 directly as its index, and the delay row shows parameter
    // 51 in the platform's general number format.
    QCOMPARE(list(TFormVettura::RowCilindri)->currentIndex(), int(m_store->GetParameter(2)));
    QCOMPARE(m_window->editor().edit(TFormVettura::RowRitardo)->text(),
             Platform::formatGeneral(m_store->GetParameter(51)));
    // The fixture's link starts connected, so the not-connected label stays hidden.
    QVERIFY(!m_window->LabelNonConnesso->isVisible());
    // The RowCommutatore control is not shown with the fixture's defaults.
    QVERIFY(!m_window->editor().control(TFormVettura::RowCommutatore)->isVisible());
    // The flag is set only by an erase the ECU takes, as eraseReadsTheEcuBack shows.
    QVERIFY(!m_window->eepromErased);
    // The window is on the screen, whole.
    QVERIFY(m_window->frameGeometry().width() <= 800 || m_window->isMaximized());
}

// The captions and entries are checked with every other window's; the
// maker's name and the messages' words are the window's own.
void TestVettura::keptTextsComeFromTheDictionary()
{
    // The language is set before the window opens, so its captions and kept texts are taken in
    // English.
    m_dictionary->setLanguage(QStringLiteral("English"));
    openWindow();
    QCOMPARE(list(TFormVettura::RowSensore)->itemText(0), QStringLiteral("V.K.T."));
    // The change-over handler writes this caption from its kept text.
    QCOMPARE(m_window->editor().caption(TFormVettura::RowSovrappos)->text(),
             m_dictionary->text(QStringLiteral("LabelSovrappos")));
    // Each kept message must match the dictionary text under the same key.
    for (const char* key :
         {"MessCancRifiutata", "MessCancLetturaIncompleta", "MessSensoreNonMemorizzato",
          "MessSensoreNonLetto", "MessEmulNonMemorizzata", "MessNonNumero"})
        QCOMPARE(m_window->keptTexts().value(QLatin1String(key)),
                 m_dictionary->text(QLatin1String(key)));
}

void TestVettura::secondKindLayout()
{
    // The flag is read when the window builds its rows, so it is set before opening.
    m_store->secondKind = true;
    openWindow();
    RowEditor& editor = m_window->editor();
    QCOMPARE(m_window->visibleRowCount(), 8);
    // The change-over, change-over speed and sensor rows are hidden, with both their control and
    // their caption.
    for (int row : {TFormVettura::RowCambio, TFormVettura::RowGiriCambio, TFormVettura::RowSensore})
        QVERIFY(!editor.control(row)->isVisible() && !editor.caption(row)->isVisible());
    // The eight rows spread down the scroll box, each below the one before.
    int lastTop = -1;
    int shown = 0;
    // Rows are taken in index order, and each control still shown must sit lower than the one
    // before it, so the layout keeps index order from top to bottom.
    for (int row = 0; row < TFormVettura::RowTotal; ++row) {
        QWidget* control = editor.control(row);
        if (control->isHidden())
            continue;
        QVERIFY(control->y() > lastTop);
        lastTop = control->y();
        ++shown;
    }
    QCOMPARE(shown, 8);
    // Down from RPM passes over the hidden rows: first to the overlap row, then to TPS.
    editor.moveToRow(TFormVettura::RowRpm);
    QTest::keyClick(list(TFormVettura::RowRpm), Qt::Key_Down);
    QCOMPARE(editor.arrowRow(), int(TFormVettura::RowSovrappos));
    QTest::keyClick(editor.edit(TFormVettura::RowSovrappos), Qt::Key_Down);
    QCOMPARE(editor.arrowRow(), int(TFormVettura::RowTps));
}

void TestVettura::changeOverAndYellowWires_data()
{
    // changeOver and yellowWires are the list indices picked. The other columns give the expected
    // enabled state of the speed and overlap rows and the dictionary key of the overlap caption.
    QTest::addColumn<int>("changeOver");
    QTest::addColumn<int>("yellowWires");
    QTest::addColumn<bool>("speedEnabled");
    QTest::addColumn<bool>("overlapEnabled");
    QTest::addColumn<QString>("overlapKey");
    // Change-over entry 0 keeps the speed row on, and entry 3 turns it off and captions the
    // overlap row LabelCicchetto. Overlap is off only with change-over 0 together with yellow-wire
    // entry 1.
    QTest::newRow("TPS, injectors") << 0 << 0 << true << true << "LabelSovrappos";
    QTest::newRow("start on gas, injectors") << 3 << 0 << false << true << "LabelCicchetto";
    QTest::newRow("TPS, memory") << 0 << 1 << true << false << "LabelSovrappos";
    QTest::newRow("start on gas, memory") << 3 << 1 << false << true << "LabelCicchetto";
}

void TestVettura::changeOverAndYellowWires()
{
    QFETCH(int, changeOver);
    QFETCH(int, yellowWires);
    QFETCH(bool, speedEnabled);
    QFETCH(bool, overlapEnabled);
    QFETCH(QString, overlapKey);
    openWindow();
    // Yellow wires are picked first, then the change-over; the expected states hold for both picks
    // together.
    pick(TFormVettura::RowGialli, yellowWires);
    pick(TFormVettura::RowCambio, changeOver);
    RowEditor& editor = m_window->editor();
    QCOMPARE(editor.control(TFormVettura::RowGiriCambio)->isEnabled(), speedEnabled);
    QCOMPARE(editor.control(TFormVettura::RowSovrappos)->isEnabled(), overlapEnabled);
    QCOMPARE(editor.caption(TFormVettura::RowSovrappos)->text(), m_dictionary->text(overlapKey));
    // A disabled row's caption is drawn in the inactive caption colour; an enabled row's caption
    // is not.
    const QColor grey = Platform::Colour::InactiveCaptionText;
    QCOMPARE(editor.caption(TFormVettura::RowGiriCambio)->palette().color(QPalette::WindowText) ==
                 grey,
             !speedEnabled);
    // A greyed row is not reachable.
    editor.moveToRow(TFormVettura::RowCambio);
    QTest::keyClick(list(TFormVettura::RowCambio), Qt::Key_Down);
    // The first enabled row below the change-over: speed, else overlap, else sensor. With "TPS,
    // memory" the speed row is on, so the arrow lands there.
    const int expected = speedEnabled     ? TFormVettura::RowGiriCambio
                         : overlapEnabled ? TFormVettura::RowSovrappos
                                          : TFormVettura::RowSensore;
    QCOMPARE(editor.arrowRow(), expected);
    // The same state comes back at the next opening, from the store.
    openWindow();
    QCOMPARE(m_window->editor().control(TFormVettura::RowGiriCambio)->isEnabled(), speedEnabled);
    QCOMPARE(m_window->editor().control(TFormVettura::RowSovrappos)->isEnabled(), overlapEnabled);
}

void TestVettura::changeOverSpeedReadBack_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The field reads the written value back. 3900 shows as 4000 and 200 as 0, the values their
    // stored raw values give.
    QTest::newRow("3900 shows 4000") << "3900"
                                     << "4000";
    QTest::newRow("200 shows 0") << "200"
                                 << "0";
}

void TestVettura::changeOverSpeedReadBack()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    openWindow();
    m_window->editor().moveToRow(TFormVettura::RowGiriCambio);
    QLineEdit* field = m_window->editor().edit(TFormVettura::RowGiriCambio);
    // Everything is selected so that the typed text replaces the field's content.
    field->selectAll();
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    // The field shows the value read back, not the typed text.
    QCOMPARE(field->text(), shown);
    // One Enter, one write.
    QCOMPARE(writes().size(), 1);
}

// Four characters fill the speed field: typed after its "2000", "2050" was
// ignored and Enter sent 2000 again.
void TestVettura::typingReplacesAFieldReachedWithTheArrows()
{
    *m_store->SlotOf(63) = 0;
    *m_store->SlotOf(56) = 60;
    // Slot 56 at raw 60 is what shows as "2000" below.
    openWindow();
    RowEditor& editor = m_window->editor();
    QCOMPARE(editor.arrowRow(), int(TFormVettura::RowCilindri));
    // Each Down goes to whichever widget has focus, and the editor moves that focus along with the
    // arrow row.
    for (int press = 0; press < 3; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(editor.arrowRow(), int(TFormVettura::RowGiriCambio));
    QLineEdit* field = editor.edit(TFormVettura::RowGiriCambio);
    // Reaching the row by arrow gives the field focus, with "2000" in it. Typing must replace that
    // text rather than be cut off after it.
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->text(), QStringLiteral("2000"));
    QTest::keyClicks(field, QStringLiteral("2050"));
    QTest::keyClick(field, Qt::Key_Return);
    // 2050 goes out as raw 57, and the field then shows 2100, which is what raw 57 reads back as.
    QCOMPARE(writes(), QStringList{QStringLiteral("WriteParameter(56,57)")});
    QCOMPARE(field->text(), QStringLiteral("2100"));
}

void TestVettura::withoutTheEcuEnterKeepsTheValueInTheProgram()
{
    *m_store->SlotOf(56) = 60;
    // Disconnected before opening, so the window starts in its offline state.
    m_link.connected = false;
    openWindow();
    RowEditor& editor = m_window->editor();
    // Not connected, and edits stay in the program: both said in the footer.
    QVERIFY(m_window->LabelNonConnesso->isVisible());
    // The note is found by its object name.
    auto* note = m_window->findChild<QLabel*>(QStringLiteral("LabelModificheLocali"));
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->text(), m_dictionary->text(QStringLiteral("MessModificheNelProgramma")));
    editor.moveToRow(TFormVettura::RowGiriCambio);
    QLineEdit* field = editor.edit(TFormVettura::RowGiriCambio);
    // The same rules as with the ECU: rounded to the row's step.
    QTest::keyClicks(field, QStringLiteral("2050"));
    QTest::keyClick(field, Qt::Key_Return);
    // Offline, 2050 is still stored as raw 57 and shown as 2100, the same as with the ECU.
    QCOMPARE(field->text(), QStringLiteral("2100"));
    QCOMPARE(*m_store->SlotOf(56), 57);
    // Out of the row's range: refused, as ever.
    QTest::keyClicks(field, QStringLiteral("9000"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->text(), QStringLiteral("2100"));
    QCOMPARE(m_platform.beeps.count(), 1);
    // No call at all reaches the link while it is disconnected.
    QVERIFY(m_link.calls.isEmpty());
    // The change is pending both for the ECU and for the file.
    QVERIFY(m_store->hasUnsentChanges());
    QVERIFY(m_store->hasUnsavedChanges());
}

void TestVettura::sensorEntryOfTheStore_data()
{
    // type is parameter 59 as stored, optical is the store's optical flag, and entry is the list
    // index expected.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("optical");
    QTest::addColumn<int>("entry");
    QTest::newRow("V.K.T.") << 0 << false << 0;
    QTest::newRow("0-90 Ohm") << 1 << false << 1;
    // Types 2 and 3 both select non standard. Type 3 with the optical flag selects optical
    // instead, and type 6 selects reserve, entry 3.
    QTest::newRow("non standard rising") << 2 << false << 2;
    QTest::newRow("non standard falling") << 3 << false << 2;
    QTest::newRow("optical") << 3 << true << 4;
    QTest::newRow("reserve") << 6 << false << 3;
}

void TestVettura::sensorEntryOfTheStore()
{
    QFETCH(int, type);
    QFETCH(bool, optical);
    QFETCH(int, entry);
    // A value the store takes returns 1.
    QCOMPARE(m_store->SetParameter(59, type), 1);
    QVERIFY(m_store->SetOpticalSensor(optical));
    openWindow();
    QCOMPARE(list(TFormVettura::RowSensore)->currentIndex(), entry);
}

void TestVettura::sensorReserve()
{
    openWindow();
    // Picking reserve writes the type, then six fixed thresholds to array 60 in index order, then
    // parameter 1 as 0, with no calibration window.
    pick(TFormVettura::RowSensore, TFormVettura::SensorReserve);
    QCOMPARE(writes(), (QStringList{"WriteParameter(59,68)", "WriteElement(60,0,0)",
                                    "WriteElement(60,1,100)", "WriteElement(60,2,128)",
                                    "WriteElement(60,3,153)", "WriteElement(60,4,178)",
                                    "WriteElement(60,5,255)", "WriteParameter(1,0)"}));
    // The stored type reads back as 6, the value sensorEntryOfTheStore maps to reserve, though the
    // write carried 68.
    QCOMPARE(m_store->GetParameter(59), 6.0);
    QCOMPARE(list(TFormVettura::RowSensore)->currentIndex(), int(TFormVettura::SensorReserve));
    // The editor's current value follows the list index.
    QCOMPARE(m_window->editor().currentValue, 3.0);
}

void TestVettura::sensorCalibrationCancelled()
{
    // The store starts on reserve, so a cancelled calibration must leave the list there.
    QCOMPARE(m_store->SetParameter(59, 6), 1);
    openWindow();
    // The thresholds the ECU answers when the calibration reads array 60.
    m_link.readValues[60] = {0, 100, 128, 153, 178, 255};
    // The callback runs when the calibration window opens. It checks that the thresholds read from
    // the ECU were passed in and that the calculate button is hidden for non standard, then
    // cancels.
    m_platform.modals.expectWindow<TFormSensore>([](TFormSensore& window) {
        int values[6];
        window.thresholds(values);
        QCOMPARE(QList<int>(values, values + 6), (QList<int>{0, 100, 128, 153, 178, 255}));
        QVERIFY(!window.ButtonCalcola->isVisibleTo(&window));
        window.reject();
    });
    pick(TFormVettura::RowSensore, TFormVettura::SensorNonStandard);
    // Cancelling sends nothing.
    QVERIFY(writes().isEmpty());
    QCOMPARE(list(TFormVettura::RowSensore)->currentIndex(), int(TFormVettura::SensorReserve));
}

void TestVettura::sensorCalibrationStored_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QList<int>>("fields");
    QTest::addColumn<QStringList>("expected");
    // The type values written for a rising and a falling non-standard sensor.
    const QString rising = QStringLiteral("WriteParameter(59,4)");
    const QString falling = QStringLiteral("WriteParameter(59,131)");
    // Builds the expected element writes of array 60, in index order.
    auto array = [](const QList<int>& values) {
        QStringList calls;
        for (int i = 0; i < values.size(); ++i)
            calls << QStringLiteral("WriteElement(60,%1,%2)").arg(i).arg(values[i]);
        return calls;
    };
    QTest::newRow("non standard, rising")
        << int(TFormVettura::SensorNonStandard) << QList<int>{10, 20, 30, 40, 50, 60}
        << (QStringList{rising} << array({10, 20, 30, 40, 50, 60}) << "WriteParameter(1,0)");
    // Falling thresholds are mirrored as 255 minus each: 200 becomes 55, 180 becomes 75, and so on
    // until 20 becomes 235, which rise. The falling type is written.
    QTest::newRow("non standard, falling: mirrored")
        << int(TFormVettura::SensorNonStandard) << QList<int>{200, 180, 150, 100, 50, 20}
        << (QStringList{falling} << array({55, 75, 105, 155, 205, 235}) << "WriteParameter(1,0)");
    // Optical writes the rising type, then parameter 1 as 32 before the array, and no closing
    // write of parameter 1.
    QTest::newRow("optical: the bit before the array")
        << int(TFormVettura::SensorOptical) << QList<int>{10, 20, 30, 40, 50, 60}
        << (QStringList{rising, "WriteParameter(1,32)"} << array({10, 20, 30, 40, 50, 60}));
}

void TestVettura::sensorCalibrationStored()
{
    QFETCH(int, entry);
    QFETCH(QList<int>, fields);
    QFETCH(QStringList, expected);
    openWindow();
    m_platform.modals.expectWindow<TFormSensore>([fields, entry](TFormSensore& window) {
        // The calculate button shows only for optical.
        QCOMPARE(window.ButtonCalcola->isVisibleTo(&window), entry == TFormVettura::SensorOptical);
        // setThresholds reads six ints from the vector's data, and each row has six.
        window.setThresholds(fields.toVector().constData());
        window.ButtonOkClick();
    });
    pick(TFormVettura::RowSensore, entry);
    QCOMPARE(writes(), expected);
    QCOMPARE(list(TFormVettura::RowSensore)->currentIndex(), entry);
}

// Each row: the entry picked, the six calibration fields typed (none: the
// calibration window must not open), the ECU parameter numbers refused, the
// call from which the ECU is gone (empty: never), whether the thresholds
// cannot be read; then the writes sent, the entry the list shows, the
// message (empty: none), the beeps, whether the window says not connected,
// and the thresholds the store holds. The store starts on V.K.T. (129).
void TestVettura::sensorRefusals_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QList<int>>("fields");
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<QString>("goneFrom");
    QTest::addColumn<bool>("readRefused");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<bool>("notConnected");
    QTest::addColumn<QList<int>>("held");

    const QList<int> none;
    const QList<int> rising = {10, 20, 30, 40, 50, 60};
    // What the store holds at the start; rows in which nothing is read back expect it unchanged.
    const QList<int> defaults = {25, 55, 114, 161, 215, 225};
    // What the ECU holds: read when the calibration opens, and again after
    // a refused threshold write.
    const QList<int> readBack = {0, 100, 114, 161, 215, 225};
    const QString notStored = QStringLiteral("MessSensoreNonMemorizzato");
    const int vkt = TFormVettura::SensorVkt;

    // The type is taken, the thresholds are not: the type is written back,
    // so the list goes back to the entry before, and the user is told.
    QTest::newRow("Riserva, thresholds refused")
        << int(TFormVettura::SensorReserve) << none << QList<int>{60} << "" << false
        << QStringList{"WriteParameter(59,68)", "WriteElement(60,0,0)", "WriteParameter(59,129)"}
        << vkt << notStored << 1 << false << readBack;
    // Only the type write is sent, and it is refused: there is nothing to undo, so there is a beep
    // and no message.
    QTest::newRow("0-90 Ohm refused: the beep alone")
        << int(TFormVettura::SensorOhm) << none << QList<int>{59} << "" << false
        << QStringList{"WriteParameter(59,2)"} << vkt << "" << 1 << false << defaults;
    // The type is taken but parameter 1 is refused, so the type is written back.
    QTest::newRow("0-90 Ohm, optical bit refused")
        << int(TFormVettura::SensorOhm) << none << QList<int>{1} << "" << false
        << QStringList{"WriteParameter(59,2)", "WriteParameter(1,0)", "WriteParameter(59,129)"}
        << vkt << notStored << 1 << false << defaults;
    // With the bit refused, the calibrated thresholds are never sent. The store holds readBack
    // from the read made when the calibration opened.
    QTest::newRow("optical, bit refused: the thresholds not sent")
        << int(TFormVettura::SensorOptical) << rising << QList<int>{1} << "" << false
        << QStringList{"WriteParameter(59,4)", "WriteParameter(1,32)", "WriteParameter(59,129)"}
        << vkt << notStored << 1 << false << readBack;
    // The undo runs in reverse: the bit back to 0, then the type back to 129.
    QTest::newRow("optical, thresholds refused: bit and type written back")
        << int(TFormVettura::SensorOptical) << rising << QList<int>{60} << "" << false
        << QStringList{"WriteParameter(59,4)", "WriteParameter(1,32)", "WriteElement(60,0,10)",
                       "WriteParameter(1,0)", "WriteParameter(59,129)"}
        << vkt << notStored << 1 << false << readBack;
    // The first mirrored threshold, 55, is refused, and the type returns to V.K.T. instead of
    // staying falling.
    QTest::newRow("falling, thresholds refused: no falling type left")
        << int(TFormVettura::SensorNonStandard) << QList<int>{200, 180, 150, 100, 50, 20}
        << QList<int>{60} << "" << false
        << QStringList{"WriteParameter(59,131)", "WriteElement(60,0,55)", "WriteParameter(59,129)"}
        << vkt << notStored << 1 << false << readBack;
    // Nothing can be written back: the list shows the type the ECU took.
    QTest::newRow("Riserva, ECU gone at the thresholds")
        << int(TFormVettura::SensorReserve) << none << none << "WriteElement" << false
        << QStringList{"WriteParameter(59,68)", "WriteElement(60,0,0)"}
        << int(TFormVettura::SensorReserve) << notStored << 1 << true << defaults;
    // Array 60 cannot be read: nothing is written, there is no beep, and MessSensoreNonLetto is
    // shown.
    QTest::newRow("thresholds refused to the read: no calibration")
        << int(TFormVettura::SensorNonStandard) << none << none << "" << true << QStringList{}
        << vkt << "MessSensoreNonLetto" << 0 << false << defaults;
    // Same outcome when the ECU is lost at the read, except that the label shows not connected.
    QTest::newRow("ECU gone at the read: no calibration")
        << int(TFormVettura::SensorOptical) << none << none << "ReadParameter" << false
        << QStringList{} << vkt << "MessSensoreNonLetto" << 0 << true << defaults;
}

void TestVettura::sensorRefusals()
{
    QFETCH(int, entry);
    QFETCH(QList<int>, fields);
    QFETCH(QList<int>, refused);
    QFETCH(QString, goneFrom);
    QFETCH(bool, readRefused);
    QFETCH(QStringList, calls);
    QFETCH(int, shown);
    QFETCH(QString, message);
    QFETCH(int, beeps);
    QFETCH(bool, notConnected);
    QFETCH(QList<int>, held);

    openWindow();
    // Refusals go by parameter number, so number 60 refuses the element writes to array 60.
    m_link.refusedNumbers = QSet<int>(refused.begin(), refused.end());
    m_link.readValues[60] = {0, 100, 114, 161, 215, 225};
    if (readRefused)
        m_link.failedReads << 60;
    if (!goneFrom.isEmpty())
        loseTheEcuFrom(goneFrom);
    // No fields means the calibration window is not expected to open.
    if (!fields.isEmpty()) {
        m_platform.modals.expectWindow<TFormSensore>([fields](TFormSensore& window) {
            window.setThresholds(fields.toVector().constData());
            window.ButtonOkClick();
        });
    }
    // A message box is answered Ok only in rows that expect one.
    if (!message.isEmpty())
        m_platform.messages.expect(QMessageBox::Ok);
    pick(TFormVettura::RowSensore, entry);

    QCOMPARE(writes(), calls);
    QCOMPARE(list(TFormVettura::RowSensore)->currentIndex(), shown);
    QCOMPARE(m_platform.messages.count(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QCOMPARE(m_platform.messages.last().text, m_dictionary->text(message));
        QCOMPARE(m_platform.messages.last().icon, QMessageBox::Critical);
    }
    QCOMPARE(m_platform.beeps.count(), beeps);
    QCOMPARE(m_window->LabelNonConnesso->isVisible(), notConnected);
    // The store holds what the ECU holds.
    QCOMPARE(QList<int>(m_store->SlotOf(60), m_store->SlotOf(60) + 6), held);
}

void TestVettura::emulationEntries_data()
{
    // The raw values of parameters 5 to 8, and the list entry they must select.
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("tristate");
    QTest::addColumn<int>("waves");
    QTest::addColumn<int>("entry");
    // Ground is 0 and 0 with the tristate set. Disconnected is low 360 alone. Standard is 360 and
    // 360 with one wave. Two waves, or everything at 0, is built.
    QTest::newRow("ground") << 0 << 0 << 1 << 1 << 0;
    QTest::newRow("disconnected") << 0 << 360 << 0 << 1 << 1;
    QTest::newRow("standard") << 360 << 360 << 0 << 1 << 2;
    QTest::newRow("built: two waves") << 360 << 360 << 0 << 2 << 3;
    QTest::newRow("built: nothing") << 0 << 0 << 0 << 1 << 3;
}

void TestVettura::emulationEntries()
{
    QFETCH(int, high);
    QFETCH(int, low);
    QFETCH(int, tristate);
    QFETCH(int, waves);
    QFETCH(int, entry);
    // The static mapping is checked first, then the same values through the store and the window.
    QCOMPARE(TFormVettura::emulationEntryOf({high, low, tristate, waves}), entry);
    for (auto [id, value] : {std::pair{5, high}, {6, low}, {7, tristate}, {8, waves}})
        QCOMPARE(m_store->SetParameter(id, value), 1);
    openWindow();
    QCOMPARE(list(TFormVettura::RowEmulazione)->currentIndex(), entry);
}

void TestVettura::emulationStandardWave()
{
    openWindow();
    pick(TFormVettura::RowEmulazione, TFormVettura::EmulationStandardWave);
    // Standard: 18 counts each for high and low, which is 0.36 s at 20 ms, and one wave. The
    // tristate goes out as parameter 519, which the store keeps in slot 7, as emulationDesigner
    // shows.
    QCOMPARE(writes(), (QStringList{"WriteParameter(5,18)", "WriteParameter(6,18)",
                                    "WriteParameter(519,0)", "WriteParameter(8,1)"}));
    QCOMPARE(list(TFormVettura::RowEmulazione)->currentIndex(),
             int(TFormVettura::EmulationStandardWave));
}

void TestVettura::emulationBuiltWave()
{
    openWindow();
    m_platform.modals.expectWindow<TFormEmulazione>([](TFormEmulazione& editor) {
        editor.EditAlto->setText(Platform::formatGeneral(0.5));
        editor.EditBasso->setText(Platform::formatGeneral(0.2));
        editor.EditTristate->setText(QStringLiteral("3"));
        editor.EditOnde->setText(QStringLiteral("2"));
        editor.ButtonOkClick();
    });
    pick(TFormVettura::RowEmulazione, TFormVettura::EmulationBuiltWave);
    // At 20 ms per count, 0.5 s becomes 25, 0.2 s becomes 10 and the tristate of 3 s becomes 150.
    QCOMPARE(writes(), (QStringList{"WriteParameter(5,25)", "WriteParameter(6,10)",
                                    "WriteParameter(519,150)", "WriteParameter(8,2)"}));
    QCOMPARE(list(TFormVettura::RowEmulazione)->currentIndex(),
             int(TFormVettura::EmulationBuiltWave));
}

void TestVettura::emulationEditorCancelledWritesNothing()
{
    // 75 counts of 20 ms: 1.5 s, which the editor shows as whole seconds.
    *m_store->SlotOf(7) = 75;
    openWindow();
    const int entry = list(TFormVettura::RowEmulazione)->currentIndex();
    // The editor is rejected without any typing.
    m_platform.modals.expectReject();
    pick(TFormVettura::RowEmulazione, TFormVettura::EmulationBuiltWave);
    QVERIFY(writes().isEmpty());
    // The raw 75 survives; the editor's whole-second display did not round it.
    QCOMPARE(*m_store->SlotOf(7), 75);
    QCOMPARE(list(TFormVettura::RowEmulazione)->currentIndex(), entry);
}

// Each row: the raw values 5 to 8 stored, what is typed in the high, low
// and tristate fields (empty: the field is passed over), what the two time
// fields show once left, and the writes; no writes with a refused wave.
void TestVettura::emulationDesigner_data()
{
    // stored is slots 5 to 8 before opening, and tristateRaw is slot 7 expected at the end.
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("tristateRaw");

    // The standard wave's raw values.
    const QList<int> standard = {18, 18, 0, 1};
    // A tristate typed as it stood is not sent either.
    QTest::newRow("0.01, 0.01, 0: a step of 20 ms each")
        << standard << QStringList{"0.01", "0.01", "0"} << QStringList{"0.02", "0.02"}
        << QStringList{"WriteParameter(5,1)", "WriteParameter(6,1)", "WriteParameter(8,1)"} << false
        << 0;
    // 0.37 s is 18.5 steps, which goes to 19, shown as 0.38.
    QTest::newRow("0.37, 0.37, 0: to the nearest step")
        << standard << QStringList{"0.37", "0.37", "0"} << QStringList{"0.38", "0.38"}
        << QStringList{"WriteParameter(5,19)", "WriteParameter(6,19)", "WriteParameter(8,1)"}
        << false << 0;
    // 0.009 rounds to no steps and shows as 0. A wave of nothing is refused with MessEmulIndef,
    // and nothing is sent.
    QTest::newRow("0.009, 0.009, 0: nothing the ECU holds")
        << standard << QStringList{"0.009", "0.009", "0"} << QStringList{"0", "0"} << QStringList{}
        << true << 0;
    // 75 counts of 20 ms: 1.5 s, shown as 1.
    QTest::newRow("tristate 75 left untouched")
        << QList<int>{18, 18, 75, 1} << QStringList{"0.5", "", ""} << QStringList{"0.5", "0.36"}
        << QStringList{"WriteParameter(5,25)", "WriteParameter(6,18)", "WriteParameter(8,1)"}
        << false << 75;
    // Typing 2 sends 100 counts as parameter 519, and slot 7 then holds 100.
    QTest::newRow("tristate 75 retyped")
        << QList<int>{18, 18, 75, 1} << QStringList{"", "", "2"} << QStringList{"0.36", "0.36"}
        << QStringList{"WriteParameter(5,18)", "WriteParameter(6,18)", "WriteParameter(519,100)",
                       "WriteParameter(8,1)"}
        << false << 100;
}

void TestVettura::emulationDesigner()
{
    QFETCH(QList<int>, stored);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, calls);
    QFETCH(bool, refused);
    QFETCH(int, tristateRaw);

    for (int id = 5; id <= 8; ++id)
        *m_store->SlotOf(id) = stored[id - 5];
    openWindow();
    // Numbers as this system writes them.
    const auto local = [](QString text) {
        return text.replace(QLatin1Char('.'), Platform::decimalSeparator());
    };
    // Captures typed by reference and takes from it as each field is filled.
    m_platform.modals.expectWindow<TFormEmulazione>([&](TFormEmulazione& editor) {
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        // QTRY_ waits for the focus, which arrives after the window shows.
        QTRY_VERIFY(editor.EditAlto->hasFocus());
        for (QLineEdit* field : {editor.EditAlto, editor.EditBasso, editor.EditTristate}) {
            const QString text = typed.takeFirst();
            if (!text.isEmpty()) {
                // Ctrl+A selects the field so that the typed text replaces it.
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field, local(text));
            }
            // Down leaves the field, and that is when its time is rounded and shown.
            QTest::keyClick(field, Qt::Key_Down);
        }
        QCOMPARE(editor.EditAlto->text(), local(shown[0]));
        QCOMPARE(editor.EditBasso->text(), local(shown[1]));
        // A real click on OK, so the editor's own check runs.
        QTest::mouseClick(editor.ButtonOk, Qt::LeftButton);
        if (!refused)
            return;
        // On a refused wave the message comes while the editor stays open with the focus back on
        // high, and Esc then closes it.
        QCOMPARE(m_platform.messages.count(), 1);
        QTRY_VERIFY(editor.EditAlto->hasFocus());
        QTest::keyClick(editor.EditAlto, Qt::Key_Escape);
    });
    // Queued before the pick, so the refusal's message box is answered Ok.
    if (refused)
        m_platform.messages.expect(QMessageBox::Ok);
    pick(TFormVettura::RowEmulazione, TFormVettura::EmulationBuiltWave);

    QCOMPARE(writes(), calls);
    if (refused)
        QCOMPARE(m_platform.messages.last().text,
                 m_dictionary->text(QStringLiteral("MessEmulIndef")));
    QCOMPARE(*m_store->SlotOf(7), tristateRaw);
}

// Each row: the ECU parameter numbers refused, the call from which the ECU
// is gone (empty: never), the writes sent, the entry the list then shows,
// and whether the window says not connected. The store holds the ground
// emulation (0, 0, 1 s, 1) and "Onda Quadra Standard" is picked.
void TestVettura::emulationRefusals_data()
{
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<QString>("goneFrom");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("notConnected");

    // A new high time with the old low time: no standard wave.
    QTest::newRow("low time refused: tristate and waves not sent")
        << QList<int>{6} << "" << QStringList{"WriteParameter(5,18)", "WriteParameter(6,18)"}
        << int(TFormVettura::EmulationBuiltWave) << false;
    // Nothing changes in the store, so the list returns to ground.
    QTest::newRow("high time refused: nothing else sent")
        << QList<int>{5} << "" << QStringList{"WriteParameter(5,18)"}
        << int(TFormVettura::EmulationGround) << false;
    // Lost at the first write: only that write is recorded, the store stays on ground, and the
    // label shows not connected.
    QTest::newRow("ECU gone at the first write")
        << QList<int>{} << "WriteParameter" << QStringList{"WriteParameter(5,18)"}
        << int(TFormVettura::EmulationGround) << true;
}

void TestVettura::emulationRefusals()
{
    QFETCH(QList<int>, refused);
    QFETCH(QString, goneFrom);
    QFETCH(QStringList, calls);
    QFETCH(int, shown);
    QFETCH(bool, notConnected);

    for (auto [id, value] : {std::pair{5, 0}, {6, 0}, {7, 1}, {8, 1}})
        QCOMPARE(m_store->SetParameter(id, value), 1);
    openWindow();
    QCOMPARE(list(TFormVettura::RowEmulazione)->currentIndex(), int(TFormVettura::EmulationGround));
    m_link.refusedNumbers = QSet<int>(refused.begin(), refused.end());
    if (!goneFrom.isEmpty())
        loseTheEcuFrom(goneFrom);
    // Every row ends with MessEmulNonMemorizzata, answered Ok.
    m_platform.messages.expect(QMessageBox::Ok);
    pick(TFormVettura::RowEmulazione, TFormVettura::EmulationStandardWave);

    QCOMPARE(writes(), calls);
    QCOMPARE(m_platform.beeps.count(), 1);
    QCOMPARE(m_platform.messages.count(), 1);
    QCOMPARE(m_platform.messages.last().text,
             m_dictionary->text(QStringLiteral("MessEmulNonMemorizzata")));
    // The list shows what the store holds, not the pick.
    QCOMPARE(list(TFormVettura::RowEmulazione)->currentIndex(), shown);
    // The list must agree with the mapping of what the store now holds.
    QCOMPARE(TFormVettura::emulationEntryOf(
                 {int(m_store->GetParameter(5)), int(m_store->GetParameter(6)),
                  int(m_store->GetParameter(7)), int(m_store->GetParameter(8))}),
             shown);
    QCOMPARE(m_window->LabelNonConnesso->isVisible(), notConnected);
}

void TestVettura::eraseAnsweredNo()
{
    openWindow();
    // No is the answer to the warning that asks whether to erase.
    m_platform.messages.expect(QMessageBox::No);
    m_window->editor().moveToRow(TFormVettura::RowRitardo);
    // Alt+C is sent while a field has focus: the erase button's mnemonic reaches it from any row.
    QTest::keyClick(m_window->editor().edit(TFormVettura::RowRitardo), Qt::Key_C, Qt::AltModifier);
    // The button's mnemonic presses it a moment later.
    QTRY_COMPARE(m_platform.messages.count(), 1);
    QCOMPARE(m_platform.messages.last().icon, QMessageBox::Warning);
    // The warning's default button is No.
    QCOMPARE(m_platform.messages.last().defaultButton, QMessageBox::No);
    QCOMPARE(m_platform.messages.last().text, m_dictionary->text(QStringLiteral("MessCancEe")));
    QVERIFY(writes().isEmpty());
    QVERIFY(!m_window->eepromErased);
    // Declining takes no backup.
    QVERIFY(backupTexts().isEmpty());
}

void TestVettura::eraseRefused()
{
    openWindow();
    // Number 0 is refused, so the erase write WriteElement(0,0,0) is refused.
    m_link.refusedNumbers << 0;
    m_platform.messages.expect(QMessageBox::Yes);
    // Yes to the warning first, then Ok to the refusal message.
    m_platform.messages.expect(QMessageBox::Ok);
    m_window->ButtonAzzera->click();
    QCOMPARE(writes(), QStringList{QStringLiteral("WriteElement(0,0,0)")});
    QCOMPARE(m_platform.messages.last().text,
             m_dictionary->text(QStringLiteral("MessCancRifiutata")));
    QCOMPARE(m_platform.messages.last().icon, QMessageBox::Critical);
    // Nothing is read back after the refused erase.
    const QStringList calls = m_link.calls;
    // Takes the calls from the erase write on and finds no read among them.
    QVERIFY(calls.mid(calls.indexOf(QStringLiteral("WriteElement(0,0,0)")))
                .filter(QStringLiteral("ReadParameter"))
                .isEmpty());
    QVERIFY(!m_window->eepromErased);
    // The copy is taken before the erase is tried.
    QCOMPARE(backupTexts().size(), 1);
}

void TestVettura::eraseReadsTheEcuBack_data()
{
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<QString>("messageKey");
    QTest::addColumn<int>("icon");
    // A complete read ends with MessCancOk as information, and a failed read with
    // MessCancLetturaIncompleta as critical.
    QTest::newRow("complete") << false << "MessCancOk" << int(QMessageBox::Information);
    QTest::newRow("incomplete") << true << "MessCancLetturaIncompleta"
                                << int(QMessageBox::Critical);
}

void TestVettura::eraseReadsTheEcuBack()
{
    QFETCH(bool, readFails);
    QFETCH(QString, messageKey);
    QFETCH(int, icon);
    // The first backup is expected to hold parameter 56 as raw 40.
    QCOMPARE(m_store->SetParameter(56, 3000), 1); // this car's value before the erase
    openWindow();
    m_link.readValues[2] = {22}; // the ECU now says 6 cylinders
    // The read after the erase fails; the one before it went through.
    m_link.onCall = [this, readFails](const QString& call) {
        if (readFails && call == QLatin1String("WriteElement(0,0,0)"))
            m_link.failedReads << 46;
    };
    m_platform.messages.expect(QMessageBox::Yes);
    m_platform.messages.expect(QMessageBox::Ok);
    m_window->ButtonAzzera->click();
    QCOMPARE(writes(), QStringList{QStringLiteral("WriteElement(0,0,0)")});
    QCOMPARE(m_platform.messages.last().text, m_dictionary->text(messageKey));
    QCOMPARE(int(m_platform.messages.last().icon), icon);
    // The flag is set even when the read back is incomplete.
    QVERIFY(m_window->eepromErased);
    // Defaults first, then what the ECU gave when the whole read succeeded.
    QCOMPARE(m_store->GetParameter(56), 2000.0);
    // After a complete read, the ECU's 22 for parameter 2 selects entry 3. When the read fails,
    // entry 6 stands.
    QCOMPARE(list(TFormVettura::RowCilindri)->currentIndex(), readFails ? 6 : 3);
    QCOMPARE(m_window->editor().edit(TFormVettura::RowGiriCambio)->text(), QStringLiteral("2000"));
    // The focus goes back to the first row after the erase.
    QCOMPARE(QApplication::focusWidget(), list(TFormVettura::RowCilindri));
    // The car's configuration was kept before the erase, and the ECU's new
    // one after a complete read.
    const QStringList backups = backupTexts();
    // One backup before the erase, and a second only after a complete read.
    QCOMPARE(backups.size(), readFails ? 1 : 2);
    // Backups are text with CRLF line ends. The first holds 56 as raw 40 from before the erase,
    // and the last holds parameter 2 as 22 from the ECU.
    QVERIFY(backups.first().contains(QStringLiteral("\r\n56 56 40\r\n")));
    if (!readFails)
        QVERIFY(backups.last().contains(QStringLiteral("\r\n2 2 22\r\n")));
}

void TestVettura::eraseWaitTakesNoInput()
{
    openWindow();
    // Long enough for the 50 ms timer to fire within the wait.
    m_window->setEraseWaitMilliseconds(300);
    bool pressedDuringTheWait = false;
    // When the erase write goes out, a timer queues the keys for 50 ms later, inside the 300 ms
    // wait. They are delivered only if the wait runs the event loop.
    m_link.onCall = [this, &pressedDuringTheWait](const QString& call) {
        if (call != QLatin1String("WriteElement(0,0,0)"))
            return;
        QTimer::singleShot(50, m_window.get(), [this, &pressedDuringTheWait] {
            // A second Alt+C and an Esc while the ECU resets itself.
            QTest::keyClick(m_window->editor().list(TFormVettura::RowCilindri), Qt::Key_C,
                            Qt::AltModifier);
            // Esc would close the window if the window took it.
            QTest::keyClick(m_window->editor().list(TFormVettura::RowCilindri), Qt::Key_Escape);
            pressedDuringTheWait = true;
        });
    };
    m_platform.messages.expect(QMessageBox::Yes);
    m_platform.messages.expect(QMessageBox::Ok);
    m_window->ButtonAzzera->click();
    // The keys were delivered during the wait.
    QVERIFY(pressedDuringTheWait);
    // Only the two expected message boxes appear: the second Alt+C started no new erase.
    QCOMPARE(m_platform.messages.count(), 2);
    QCOMPARE(writes(), QStringList{QStringLiteral("WriteElement(0,0,0)")});
    // The Esc did not close the window.
    QVERIFY(m_window->isVisible());
}

// Generates main, which creates the application the widgets need and runs every slot.
QTEST_MAIN(TestVettura)
#include "tst_vettura.moc"
