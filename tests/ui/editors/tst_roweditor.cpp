// The shared row editor, driven through a small window of four rows: an
// engine speed edit (0..4000, step 100), a voltage edit (0..5, step 0.01), a
// list and a check box whose handler writes a flag.
#include "ConfCar.h"
#include "FakeLink.h"
#include "EcuSession.h"
#include "PlatformAnswerers.h"
#include "RowEditor.h"
#include "ShippedDictionary.h"
#include "platform/Platform.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <memory>

namespace {

// The enumerators double as row indices for the editor and as the first field of each FixtureRows
// entry, and their order is the order the arrow keys walk: Speed, Volts, List, Check.
enum FixtureRow
{
    RowSpeed,
    RowVolts,
    RowList,
    RowCheck
};

using namespace EditorRows;

// The list row's entry in FixtureRows passes the count 3 with this array, which is why the open
// list wraps between index 0 and index 2 in openListWrapsAndEnterApplies.
constexpr ListEntry TpsEntries[] = {
    {nullptr, "lineare 0-5V"}, {nullptr, "lineare 5-0V"}, {nullptr, "switch 0-12V"}};

// 56 is the parameter that init seeds with 2000 and that the speed row's WriteParameter calls
// name; 0, 4000 and 100 give the range shown in the hint, " (0; 4000 rpm) ".
constexpr Value Speed{56, -1, 0, 4000, 100, Unit::Giri};
// Parameter 28, range 0..5 in steps of 0.01; the hint shows it as " (0; 5 V) ", and with the
// Italian locale the field uses a comma as separator.
constexpr Value Volts{28, -1, 0, 5, 0.01, Unit::Volt};
// Parameter 3 backs the list row; picking index 2 is expected to send WriteParameter(3,4), so the
// raw value written differs from the list index.
constexpr Value TpsType{3, -1, 0, 0, 1};

// clang-format off
const Row FixtureRows[] = {
    {RowSpeed, "LabelGiriCambio", "Giri", 50, "EditGiri",  RowKind::Edit,  &Speed},
    {RowVolts, "LabelVolt",       "Volt", 0,  "EditVolt",  RowKind::Edit,  &Volts},
    {RowList,  "LabelTps",        "Tps",  50, "ComboTps",  RowKind::List,  &TpsType, TpsEntries, 3, 35},
    {RowCheck, "LabelFlag",       "Flag", 0,  "CheckFlag", RowKind::Check, nullptr},
};
// clang-format on

class FixtureWindow : public QDialog
{
public:
    // The editor must exist and have created its controls before caption(row) and control(row) are
    // used for layout, and the message labels are registered before activate().
    explicit FixtureWindow(EcuSession& session) : editor(nullptr)
    {
        setWindowTitle(QStringLiteral("Fixture"));
        resize(600, 300);
        // The 4 is the number of entries in FixtureRows and must match it; every loop over rows
        // here also stops at 4.
        editor = new RowEditor(this, FixtureRows, 4, EditorVariations{true, false, 0}, session);
        // The check row has no Value, so its reading and writing go through flag() rather than
        // through the editor's own edit or list handling.
        editor->setHandler(RowCheck, this, &FixtureWindow::flag);
        // The callback receives a row index and returns the dialog for every row, so all controls
        // share one parent and one coordinate space.
        editor->createControls([this](int) { return this; });
        for (int row = 0; row < 4; ++row) {
            // Row r sits at y = 20 + 40r, so the check row is at 140, clear of the two message
            // labels at 220 and 250.
            editor->caption(row)->move(40, 20 + row * 40);
            editor->control(row)->setGeometry(250, 20 + row * 40, 120, 26);
        }
        NotConnected = new QLabel(QStringLiteral("Centralina non connessa"), this);
        NotConnected->move(20, 220);
        Limits = new QLabel(QStringLiteral("Limiti non attivi"), this);
        Limits->move(20, 250);
        // Starts hidden; limitsToggle expects it visible exactly while limitsOff() is true.
        Limits->hide();
        editor->setNotConnectedWidgets({NotConnected});
        editor->setLimitsLabel(Limits);
        editor->activate();
        // The two unit keys give the units seen in the hints and the "UM0" label, and the three
        // RowEditor keys give the messages that notANumberIsReported and everyRefusalIsTold
        // compare against.
        KeptTexts texts;
        texts.insert(QStringLiteral("UnitaGiri"), QStringLiteral("rpm"));
        texts.insert(QStringLiteral("UnitaVolt"), QStringLiteral("V"));
        texts.insert(QLatin1String(RowEditor::KeyNotANumber), QStringLiteral("not a number"));
        texts.insert(QLatin1String(RowEditor::KeyRefused), QStringLiteral("refused"));
        texts.insert(QLatin1String(RowEditor::KeyNoAnswer), QStringLiteral("no answer"));
        editor->setKeptTexts(texts);
        // flag() reads and writes parameter 67 through this pointer, the same store the session
        // wraps, so the box and the editor see one set of values.
        m_store = session.store();
    }

    // Refilling reads values from the store into the controls, then puts the arrow and focus back
    // on the speed row; fillingWritesNothing calls it a second time to prove it sends no write.
    void fill()
    {
        editor->fillRows();
        editor->moveToFirstRow();
    }

    // In Show mode any nonzero parameter 67 checks the box; in any other mode the box state is
    // written as 1 or 0. A return of 0 from SetParameter makes the editor show the stored value
    // again, which is how a refused or lost write leaves the box unchecked in everyRefusalIsTold.
    void flag(HandlerMode mode)
    {
        QCheckBox* box = editor->check(RowCheck);
        if (mode == HandlerMode::Show)
            box->setChecked(m_store->GetParameter(67) != 0);
        else if (m_store->SetParameter(67, box->isChecked() ? 1 : 0) == 0)
            editor->showStoreAfterRefusal(RowCheck);
    }

    RowEditor* editor;
    QLabel* NotConnected = nullptr;
    QLabel* Limits = nullptr;

private:
    // Not owned: the test's m_store owns the ConfCar, and cleanup destroys the window before the
    // store, so this pointer never outlives it.
    ConfCar* m_store = nullptr;
};

} // namespace

// Each test starts from init's state: speed 2000 in the store, the window shown, active and
// filled, focus on the speed row and the link's call log empty.
class TestRowEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fillingWritesNothing();
    void hintShowsTheRange();
    void enterRoundsWritesAndReadsBack_data();
    void enterRoundsWritesAndReadsBack();
    void limitsToggle_data();
    void limitsToggle();
    void refusedWriteShowsTheStoredValue();
    void everyRefusalIsTold_data();
    void everyRefusalIsTold();
    void linkLostBehindAnotherWindowShowsOnReturn();
    void notANumberIsReported();
    void charactersThatMayNotGoIn_data();
    void charactersThatMayNotGoIn();
    void keypadDecimalKeyTypesTheSeparator();
    void unconfirmedTypingIsDropped();
    void escapeRestoresThenCloses();
    void listPickWrites();
    void refusedListPickGoesBack();
    void openListWrapsAndEnterApplies();
    void checkBoxEnterRunsItsHandler();
    void navigationSkipsDisabledAndHiddenRows();
    void wheelMovesBetweenRows();
    void homeAndEndOnlyWithTheWholeTextSelected();
    void connectionMessage();
    void f12AsksForTheLiveView();

private:
    void typeInto(QWidget* widget, const QString& text);
    QLineEdit* edit(int row) { return m_window->editor->edit(row); }

    // FakeLink records each call as text such as "WriteParameter(56,57)", which the tests compare
    // literally; refusedNumbers, refuseAll, lastFailure and onCall decide how writes fail.
    FakeLink m_link;
    std::unique_ptr<ConfCar> m_store;
    std::unique_ptr<EcuSession> m_session;
    // The window holds a RowEditor bound to the session, so cleanup resets it before the session
    // and the store it refers to.
    std::unique_ptr<FixtureWindow> m_window;
    // Collects beeps and message boxes; expected answers queued by a test must all be consumed,
    // which cleanup checks.
    PlatformAnswerers m_platform;
};

void TestRowEditor::init()
{
    // The comma separator of the Italian locale is what every voltage case relies on ("1,234",
    // "2,5", "5,2"); cleanup puts the system locale back.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    m_platform.reset();
    // A fresh link per test keeps refusal settings, onCall hooks and logged calls from leaking
    // between tests.
    m_link = FakeLink();
    m_link.connected = true;
    m_store = std::make_unique<ConfCar>(QStringLiteral("default.vkt"), &m_link);
    m_session = std::make_unique<EcuSession>(m_store.get(), &m_link);
    // SetParameter reports success as 1, the same convention flag() uses when it treats 0 as a
    // refusal.
    QCOMPARE(m_store->SetParameter(56, 2000), 1);
    m_window = std::make_unique<FixtureWindow>(*m_session);
    m_window->show();
    // The focus checks (focusWidget equal to the speed edit) only hold once the window is really
    // active.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->fill();
    // Whatever filling sent is dropped, so each test's call checks count only its own traffic.
    m_link.clearCalls();
}

void TestRowEditor::cleanup()
{
    m_window.reset();
    // Checked after the window is gone, so a queued message-box answer that never got used fails
    // the test.
    QVERIFY(m_platform.verifyAllUsed());
    m_session.reset();
    m_store.reset();
    QLocale::setDefault(QLocale::system());
}

void TestRowEditor::typeInto(QWidget* widget, const QString& text)
{
    // Characters go through the field's own key handling, so the editor's filtering (dropped
    // letters, second separators) applies as it would for a user.
    QTest::keyClicks(widget, text);
}

void TestRowEditor::fillingWritesNothing()
{
    m_window->fill();
    QVERIFY(m_link.callsStartingWith(QStringLiteral("Write")).isEmpty());
    QCOMPARE(edit(RowSpeed)->text(), QStringLiteral("2000"));
    // After filling, the arrow marks the first row and the keyboard focus is on its edit.
    QCOMPARE(m_window->editor->arrowRow(), int(RowSpeed));
    QCOMPARE(QApplication::focusWidget(), edit(RowSpeed));
}

// The hint follows the arrow row: the range and unit for edit rows, hidden on the list row.
void TestRowEditor::hintShowsTheRange()
{
    QLabel* hint = m_window->editor->hint();
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QStringLiteral(" (0; 4000 rpm) "));
    QTest::keyClick(edit(RowSpeed), Qt::Key_Down);
    QCOMPARE(hint->text(), QStringLiteral(" (0; 5 V) "));
    QTest::keyClick(edit(RowVolts), Qt::Key_Down);
    QVERIFY(!hint->isVisible());
    // Looked up by object name; "UM0" holds the speed row's unit text taken from KeptTexts.
    auto* unit = m_window->findChild<QLabel*>(QStringLiteral("UM0"));
    QVERIFY(unit);
    QCOMPARE(unit->text(), QStringLiteral("rpm"));
}

// Columns: the row, text typed over the whole selection, the single Write call expected (empty for
// none), the text after read-back and the number of beeps.
void TestRowEditor::enterRoundsWritesAndReadsBack_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("beeps");
    QTest::newRow("2050 rounds up to 2100") << int(RowSpeed) << "2050"
                                            << "WriteParameter(56,57)"
                                            << "2100" << 0;
    QTest::newRow("3900 reads back 4000") << int(RowSpeed) << "3900"
                                          << "WriteParameter(56,30)"
                                          << "4000" << 0;
    QTest::newRow("250 goes up to 300, kept as off") << int(RowSpeed) << "250"
                                                     << "WriteParameter(56,255)"
                                                     << "0" << 0;
    QTest::newRow("240 goes down to 200") << int(RowSpeed) << "240"
                                          << "WriteParameter(56,255)"
                                          << "0" << 0;
    // 4050 is above the 4000 maximum: nothing is written, the stored 2000 comes back into the
    // field and one beep sounds.
    QTest::newRow("4050 is out of range") << int(RowSpeed) << "4050"
                                          << ""
                                          << "2000" << 1;
    QTest::newRow("1,234 writes 1,23") << int(RowVolts) << "1,234"
                                       << "WriteParameter(28,62)"
                                       << "1,22" << 0;
    QTest::newRow("1,236 writes 1,24") << int(RowVolts) << "1,236"
                                       << "WriteParameter(28,63)"
                                       << "1,24" << 0;
}

void TestRowEditor::enterRoundsWritesAndReadsBack()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, shown);
    QFETCH(int, beeps);
    m_window->editor->moveToRow(row);
    QLineEdit* field = edit(row);
    // With the whole text selected, typing replaces it instead of appending.
    field->selectAll();
    typeInto(field, typed);
    // Confirms the typed text went in untouched, so any difference after Return comes from the
    // editor's rounding and read-back.
    QCOMPARE(field->text(), typed);
    QTest::keyClick(field, Qt::Key_Return);
    const QStringList writes = m_link.callsStartingWith(QStringLiteral("Write"));
    // The whole list is compared, so a second write fails the case as surely as a missing one.
    QCOMPARE(writes, written.isEmpty() ? QStringList() : QStringList{written});
    QCOMPARE(field->text(), shown);
    // After Return the shown value is left wholly selected, ready to be typed over.
    QCOMPARE(field->selectedText(), shown);
    QCOMPARE(m_platform.beeps.count(), beeps);
}

void TestRowEditor::limitsToggle_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<int>("beeps");
    QTest::newRow("outside the row's range is sent")
        << "4050" << QStringList{QStringLiteral("WriteParameter(56,29)")} << 0;
    // The ECU keeps the period in a byte: no speed can make it negative,
    // but a voltage row can ask for more than 255 counts.
    QTest::newRow("inside the range still goes")
        << "1000" << QStringList{QStringLiteral("WriteParameter(56,120)")} << 0;
}

void TestRowEditor::limitsToggle()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, writes);
    QFETCH(int, beeps);
    QLineEdit* field = edit(RowSpeed);
    // Ctrl with the keypad asterisk toggles the limits; pressing it again later from the voltage
    // field switches them back on, so the toggle works from any edit row.
    QTest::keyClick(field, Qt::Key_Asterisk, Qt::ControlModifier | Qt::KeypadModifier);
    QVERIFY(m_window->editor->limitsOff());
    QVERIFY(m_window->Limits->isVisible());
    field->selectAll();
    typeInto(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(m_link.callsStartingWith(QStringLiteral("Write")), writes);
    QCOMPARE(m_platform.beeps.count(), beeps);

    // Even without limits the ECU's own byte is respected: 5,2 V is 265 counts.
    m_window->editor->moveToRow(RowVolts);
    // Clearing the log keeps the speed write above out of the voltage check.
    m_link.clearCalls();
    edit(RowVolts)->selectAll();
    typeInto(edit(RowVolts), QStringLiteral("5,2"));
    QTest::keyClick(edit(RowVolts), Qt::Key_Return);
    QVERIFY(m_link.callsStartingWith(QStringLiteral("Write")).isEmpty());
    // The refused 5,2 adds exactly one beep to whatever the data row produced.
    QCOMPARE(m_platform.beeps.count(), beeps + 1);

    QTest::keyClick(edit(RowVolts), Qt::Key_Asterisk, Qt::ControlModifier | Qt::KeypadModifier);
    QVERIFY(!m_window->editor->limitsOff());
    QVERIFY(!m_window->Limits->isVisible());
}

void TestRowEditor::refusedWriteShowsTheStoredValue()
{
    // The link refuses parameter 56: one write is tried, then both the field and the store keep
    // 2000.
    m_link.refusedNumbers << 56;
    QLineEdit* field = edit(RowSpeed);
    field->selectAll();
    typeInto(field, QStringLiteral("3000"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(m_link.callsStartingWith(QStringLiteral("Write")).size(), 1);
    QCOMPARE(field->text(), QStringLiteral("2000"));
    QCOMPARE(m_store->GetParameter(56), 2000.0);
}

// An edit row, a list row and an option box, with the ECU refusing the
// value or gone: a beep, the stored value back in the control, what
// happened beside it, and the not-connected indication when the link is
// lost.
void TestRowEditor::everyRefusalIsTold_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("lost");
    QTest::addColumn<QString>("said");
    // Six rows: each row kind with the ECU refusing and with the link lost; "said" is the
    // KeptTexts string the notice and hint must show.
    for (const bool lost : {false, true}) {
        const char* said = lost ? "no answer" : "refused";
        const char* how = lost ? ", link lost" : ", refused";
        QTest::addRow("edit%s", how) << int(RowSpeed) << lost << said;
        QTest::addRow("list%s", how) << int(RowList) << lost << said;
        QTest::addRow("option box%s", how) << int(RowCheck) << lost << said;
    }
}

void TestRowEditor::everyRefusalIsTold()
{
    QFETCH(int, row);
    QFETCH(bool, lost);
    QFETCH(QString, said);
    RowEditor* editor = m_window->editor;
    // Every write fails; lastFailure decides whether the editor reports a refusal or no answer.
    m_link.refuseAll = true;
    m_link.lastFailure = lost ? LinkFailureNoAnswer : LinkFailureRefused;
    // The link drops during the first Write call itself, so the editor finds the link gone as a
    // result of that write.
    if (lost)
        m_link.onCall = [this](const QString& call) {
            if (call.startsWith(QStringLiteral("Write")))
                m_link.connected = false;
        };
    QVERIFY(!m_window->NotConnected->isVisible());
    editor->moveToRow(row);
    QWidget* control = editor->control(row);
    // Each kind is changed its own way: typing and Return for the edit, opening the list and
    // taking the next entry, Return on the check box.
    if (row == RowSpeed) {
        QTest::keyClicks(control, QStringLiteral("3000"));
        QTest::keyClick(control, Qt::Key_Return);
    } else if (row == RowList) {
        QTest::keyClick(control, Qt::Key_Return);
        QAbstractItemView* view = editor->list(row)->view();
        QTRY_VERIFY(view->isVisible());
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!editor->list(row)->isListOpen());
    } else {
        QTest::keyClick(control, Qt::Key_Return);
    }
    // One attempt only, and all three controls keep their filled values (2000, index 0, unchecked)
    // whichever row was changed.
    QCOMPARE(m_link.callsStartingWith(QStringLiteral("Write")).size(), 1);
    QCOMPARE(m_platform.beeps.count(), 1);
    QCOMPARE(edit(RowSpeed)->text(), QStringLiteral("2000"));
    QCOMPARE(editor->list(RowList)->currentIndex(), 0);
    QVERIFY(!editor->check(RowCheck)->isChecked());
    QCOMPARE(editor->notice(), said);
    QCOMPARE(editor->hint()->text(), said);
    QVERIFY(editor->hint()->isVisible());
    // The hint is moved to sit vertically centred on the control whose write failed.
    QCOMPARE(editor->hint()->y() + editor->hint()->height() / 2,
             control->y() + control->height() / 2);
    // The not-connected label appears only in the lost-link cases.
    QCOMPARE(m_window->NotConnected->isVisible(), lost);
    // Moving on gives the next edit row its range hint back.
    editor->moveToRow(RowVolts);
    QVERIFY(editor->notice().isEmpty());
    QCOMPARE(editor->hint()->text(), QStringLiteral(" (0; 5 V) "));
}

void TestRowEditor::linkLostBehindAnotherWindowShowsOnReturn()
{
    // The editor hears the link's news while another window is in front.
    QDialog front;
    front.setWindowTitle(QStringLiteral("In front"));
    // Activating another dialog puts the editor's window behind it before the link changes.
    front.show();
    QVERIFY(QTest::qWaitForWindowActive(&front));
    QVERIFY(!m_window->NotConnected->isVisible());
    m_link.setConnected(false);
    // QTRY is used because the label changes only after the link's news is processed.
    QTRY_VERIFY(m_window->NotConnected->isVisible());
    // Showing the label must not activate or raise the editor's window.
    QVERIFY(front.isActiveWindow());
    // And back again once the link is, still behind.
    m_link.setConnected(true);
    QTRY_VERIFY(!m_window->NotConnected->isVisible());
    QVERIFY(front.isActiveWindow());
}

void TestRowEditor::notANumberIsReported()
{
    QLineEdit* field = edit(RowSpeed);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // Queues the Ok answer for the message box the editor raises; cleanup fails if it goes unused.
    m_platform.messages.expect(QMessageBox::Ok);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(m_platform.messages.last().text, QStringLiteral("not a number"));
    QCOMPARE(m_platform.messages.last().icon, QMessageBox::Critical);
    QVERIFY(m_link.callsStartingWith(QStringLiteral("Write")).isEmpty());
    // After the message the field stays empty; only leaving the row restores it.
    QCOMPARE(field->text(), QString());
    // Leaving the field brings back the value it had.
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(field->text(), QStringLiteral("2000"));
}

void TestRowEditor::charactersThatMayNotGoIn_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::newRow("letters") << int(RowSpeed) << "1a2b"
                             << "12";
    QTest::newRow("minus where the range starts at 0") << int(RowSpeed) << "-5"
                                                       << "5";
    // Only the first separator is kept, so the later comma is dropped and "1,2,3" becomes "1,23".
    QTest::newRow("second separator") << int(RowVolts) << "1,2,3"
                                      << "1,23";
    QTest::newRow("point types the separator") << int(RowVolts) << "1.5"
                                               << "1,5";
    QTest::newRow("point after a separator") << int(RowVolts) << "1,5.2"
                                             << "1,52";
}

void TestRowEditor::charactersThatMayNotGoIn()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    m_window->editor->moveToRow(row);
    edit(row)->selectAll();
    // Backspace over the selection empties the field, so the typed characters start from nothing.
    QTest::keyClick(edit(row), Qt::Key_Backspace);
    typeInto(edit(row), typed);
    QCOMPARE(edit(row)->text(), result);
    QCOMPARE(m_platform.beeps.count(), 0);
}

void TestRowEditor::keypadDecimalKeyTypesTheSeparator()
{
    m_window->editor->moveToRow(RowVolts);
    QLineEdit* field = edit(RowVolts);
    QTest::keyClick(field, '2');
    // Under the Italian locale the keypad decimal key types a comma.
    QTest::keyClick(field, '.', Qt::KeypadModifier);
    QTest::keyClick(field, '5');
    QCOMPARE(field->text(), QStringLiteral("2,5"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(m_link.callsStartingWith(QStringLiteral("Write")),
             QStringList{QStringLiteral("WriteParameter(28,127)")});
}

// Tab leaves without confirming: the field goes back to 2000, nothing is written and the undo
// history is cleared so the typing cannot be brought back.
void TestRowEditor::unconfirmedTypingIsDropped()
{
    QLineEdit* field = edit(RowSpeed);
    field->selectAll();
    typeInto(field, QStringLiteral("123"));
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(field->text(), QStringLiteral("2000"));
    QVERIFY(m_link.callsStartingWith(QStringLiteral("Write")).isEmpty());
    QVERIFY(!field->isUndoAvailable());
}

// When the text differs from the stored value, Escape restores and selects it; only an Escape on
// the restored, selected value rejects the dialog.
void TestRowEditor::escapeRestoresThenCloses()
{
    QLineEdit* field = edit(RowSpeed);
    // The cursor goes to the end without selecting, so the "7" is appended instead of replacing.
    field->end(false);
    typeInto(field, QStringLiteral("7"));
    QCOMPARE(field->text(), QStringLiteral("20007"));
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(field->text(), QStringLiteral("2000"));
    QCOMPARE(field->selectedText(), QStringLiteral("2000"));
    QVERIFY(m_window->isVisible());
    // An emptied field counts as wholly selected too: it gets its value
    // back before anything closes.
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QString());
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(field->text(), QStringLiteral("2000"));
    QVERIFY(m_window->isVisible());
    QTest::keyClick(field, Qt::Key_Escape);
    // QTRY because the dialog closes only once the event is processed.
    QTRY_VERIFY(!m_window->isVisible());
    QCOMPARE(m_window->result(), int(QDialog::Rejected));
}

void TestRowEditor::listPickWrites()
{
    EditorList* list = m_window->editor->list(RowList);
    QCOMPARE(list->currentIndex(), 0);
    m_window->editor->moveToRow(RowList);
    // The user's pick: a closed list changed with the keyboard's search.
    list->setCurrentIndex(2);
    QVERIFY(m_link.calls.isEmpty()); // a change from code never writes
    emit list->activated(2);
    QCOMPARE(m_link.callsStartingWith(QStringLiteral("Write")),
             QStringList{QStringLiteral("WriteParameter(3,4)")});
    // currentValue follows the list index, 2, while the raw value written is 4.
    QCOMPARE(m_window->editor->currentValue, 2.0);
}

void TestRowEditor::refusedListPickGoesBack()
{
    m_link.refusedNumbers << 3;
    EditorList* list = m_window->editor->list(RowList);
    m_window->editor->moveToRow(RowList);
    list->setCurrentIndex(1);
    emit list->activated(1);
    // The refused pick puts the list back on the stored entry, index 0, with one beep.
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(m_platform.beeps.count(), 1);
}

void TestRowEditor::openListWrapsAndEnterApplies()
{
    EditorList* list = m_window->editor->list(RowList);
    m_window->editor->moveToRow(RowList);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(list->isListOpen());
    QAbstractItemView* view = list->view();
    QTRY_VERIFY(view->isVisible());
    QCOMPARE(view->currentIndex().row(), 0);
    // Up from the first entry wraps to the last, index 2, and Down from there wraps back to 0.
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(view->currentIndex().row(), 2);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->currentIndex().row(), 0);
    QTest::keyClick(view, Qt::Key_Up);
    QVERIFY(m_link.calls.isEmpty()); // browsing applies nothing
    // Return applies the browsed entry and closes the list, giving exactly one write.
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!list->isListOpen());
    QCOMPARE(list->currentIndex(), 2);
    QCOMPARE(m_link.callsStartingWith(QStringLiteral("Write")),
             QStringList{QStringLiteral("WriteParameter(3,4)")});
}

void TestRowEditor::checkBoxEnterRunsItsHandler()
{
    QCheckBox* box = m_window->editor->check(RowCheck);
    m_window->editor->moveToRow(RowCheck);
    QVERIFY(!box->isChecked());
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(box->isChecked());
    QCOMPARE(m_link.callsStartingWith(QStringLiteral("Write")),
             QStringList{QStringLiteral("WriteParameter(1,1)")}); // 67 is bit 0 of 1
    // Arrow keys belong to the rows, not to the box.
    QTest::keyClick(box, Qt::Key_Up);
    // Up from the check box moves the arrow to the list row above instead of touching the box.
    QCOMPARE(m_window->editor->arrowRow(), int(RowList));
}

void TestRowEditor::navigationSkipsDisabledAndHiddenRows()
{
    RowEditor* editor = m_window->editor;
    QCOMPARE(editor->arrowRow(), int(RowSpeed));
    QTest::keyClick(edit(RowSpeed), Qt::Key_Down);
    QCOMPARE(editor->arrowRow(), int(RowVolts));
    // A disabled edit and a hidden list are both skipped by the arrow keys.
    edit(RowSpeed)->setEnabled(false);
    editor->list(RowList)->hide();
    QTest::keyClick(edit(RowVolts), Qt::Key_Down);
    QCOMPARE(editor->arrowRow(), int(RowCheck));
    QTest::keyClick(editor->check(RowCheck), Qt::Key_Down);
    QCOMPARE(editor->arrowRow(), int(RowCheck)); // no row after: the arrow stays
    // Home goes to the first usable row; the speed edit is disabled, so that is RowVolts.
    QTest::keyClick(editor->check(RowCheck), Qt::Key_Home);
    QCOMPARE(editor->arrowRow(), int(RowVolts));
    // Up on the first usable row leaves both the arrow and the focus where they are.
    QTest::keyClick(edit(RowVolts), Qt::Key_Up);
    QCOMPARE(editor->arrowRow(), int(RowVolts));
    QCOMPARE(QApplication::focusWidget(), edit(RowVolts));
    // The arrow stands beside the current caption, which is highlighted.
    QCOMPARE(editor->arrow()->y(), editor->caption(RowVolts)->y() - 6);
    QCOMPARE(editor->caption(RowVolts)->palette().color(QPalette::Window),
             Platform::Colour::ActiveCaption);
    QVERIFY(editor->caption(RowSpeed)->palette().color(QPalette::Window) !=
            Platform::Colour::ActiveCaption);
}

void TestRowEditor::wheelMovesBetweenRows()
{
    // Sends a wheel event to whichever widget has focus; one notch is 120 units, negative moving
    // down a row and positive moving up.
    auto wheel = [](int delta) {
        QWidget* target = QApplication::focusWidget();
        const QPoint centre = target->rect().center();
        QWheelEvent event(centre, target->mapToGlobal(centre), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    wheel(-120);
    QCOMPARE(m_window->editor->arrowRow(), int(RowVolts));
    wheel(-120);
    QCOMPARE(m_window->editor->arrowRow(), int(RowList));
    // The closed list does not change its entry under the wheel.
    QCOMPARE(m_window->editor->list(RowList)->currentIndex(), 0);
    wheel(120);
    QCOMPARE(m_window->editor->arrowRow(), int(RowVolts));
    // Moving the arrow with the wheel sends nothing over the link.
    QVERIFY(m_link.calls.isEmpty());
}

void TestRowEditor::homeAndEndOnlyWithTheWholeTextSelected()
{
    QLineEdit* field = edit(RowSpeed);
    // With the cursor inside the text End only moves the cursor, to 4; with the whole text
    // selected it moves the arrow to the last row.
    field->setCursorPosition(2);
    QTest::keyClick(field, Qt::Key_End);
    QCOMPARE(m_window->editor->arrowRow(), int(RowSpeed));
    QCOMPARE(field->cursorPosition(), 4);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_End);
    QCOMPARE(m_window->editor->arrowRow(), int(RowCheck));
}

void TestRowEditor::connectionMessage()
{
    // The window opened on the link's state: connected.
    QVERIFY(!m_window->NotConnected->isVisible());
    m_link.setConnected(false);
    QTRY_VERIFY(m_window->NotConnected->isVisible());
    m_link.setConnected(true);
    QTRY_VERIFY(!m_window->NotConnected->isVisible());
    // Another ECU came back under the window: its values are shown.
    *m_store->SlotOf(56) = 40;
    // Tells the session the store's contents changed, which the editor follows by showing the new
    // values.
    m_session->notifyStoreReplaced();
    QTRY_COMPARE(edit(RowSpeed)->text(), QStringLiteral("3000"));
    QVERIFY(m_link.callsStartingWith(QStringLiteral("Write")).isEmpty());
}

void TestRowEditor::f12AsksForTheLiveView()
{
    // Whoever opened the window opens the live view over it.
    QSignalSpy asked(m_window->editor, &RowEditor::liveViewRequested);
    // F12 emits liveViewRequested once, sends nothing and leaves the window open.
    QTest::keyClick(edit(RowSpeed), Qt::Key_F12);
    QCOMPARE(asked.count(), 1);
    QVERIFY(m_link.calls.isEmpty());
    QVERIFY(m_window->isVisible());
}

// Builds the application and runs every private slot, calling init before and cleanup after each
// test.
QTEST_MAIN(TestRowEditor)
#include "tst_roweditor.moc"
