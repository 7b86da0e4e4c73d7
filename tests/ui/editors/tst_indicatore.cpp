// The original fuel gauge window, driven with real keys and clicks against
// a fake link and a real store, and the rules of its marks.

#include "TFormIndicatore.h"

#include "ConfCar.h"
#include "EditorFixture.h"
#include "GaugeMarks.h"
#include "platform/Tag.h"
#include "platform/UpDown.h"

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QtTest>

#include <array>
#include <memory>

namespace {

using Marks = std::array<int, GaugeMarks::Count>;
using Direction = Platform::UpDown::Direction;

// The values the fake link returns when the marks are read, one per field. Index 0 is 20, index 1
// is 40 and index 5 is 255. The edit rows rely on these to step down from 20, up from 40, and to
// wrap at 255.
const Marks EcuMarks = {20, 40, 100, 150, 200, 255};
// What the store holds when the ECU does not answer: not this car's marks.
const Marks StoreMarks = {11, 22, 33, 44, 55, 66};

// How a data row starts an edit or takes a step: with mouse clicks on the window, or with key
// presses sent to the field.
enum class Way
{
    Mouse,
    Keys
};

// The array written whole, element by element with the bare parameter
// number, as the store writes it.
QString arrayWriteOf(int index, int value)
{
    // Expected link call for one element of a whole-array save, with the bare
    // GaugeMarks::Identifier as the first argument. For example, arrayWriteOf(0, 20) is the first
    // write when the EcuMarks are saved.
    return QStringLiteral("WriteElement(%1,%2,%3)")
        .arg(GaugeMarks::Identifier)
        .arg(index)
        .arg(value);
}

// One element written on its own, with the full parameter code.
QString elementWriteOf(int index, int value)
{
    // Same text shape as arrayWriteOf; only the first argument differs, ConfCar::CodeOf of the
    // identifier. That lets an expected call list tell a whole-array save from a single confirmed
    // element.
    return QStringLiteral("WriteElement(%1,%2,%3)")
        .arg(ConfCar::CodeOf(GaugeMarks::Identifier))
        .arg(index)
        .arg(value);
}

QString arrayRead()
{
    // Expected link call that reads the whole marks array. It is the only call made at opening,
    // and it also follows a refused array write.
    return QStringLiteral("ReadParameter(%1)").arg(ConfCar::CodeOf(GaugeMarks::Identifier));
}

QString driveOf(int value)
{
    // Expected call for each gauge move. The second argument is always -1 here, so only the driven
    // value varies between calls.
    return QStringLiteral("DriveIndicator(%1,-1)").arg(value);
}

// Fixed call text the tests expect each time Escape is handled, whether it discards an edit or
// closes the window. It is not built from GaugeMarks::Identifier like the other expected calls.
const QString ReadAfterEscape = QStringLiteral("ReadParameter(3)");

// Six array writes in index order, element 0 first: the whole sequence a successful save records,
// whether or not any mark changed.
QStringList arrayWritesOf(const Marks& marks)
{
    QStringList writes;
    for (int index = 0; index < GaugeMarks::Count; ++index)
        writes << arrayWriteOf(index, marks[size_t(index)]);
    return writes;
}

// One drive per value, in the given order, so a list such as {41, 42, 43} matches three steps
// taken one after another.
QStringList drivesOf(const QList<int>& values)
{
    QStringList drives;
    for (int value : values)
        drives << driveOf(value);
    return drives;
}

} // namespace

// Lets addColumn and QFETCH carry these three types in data rows; without the declarations those
// columns would not compile.
Q_DECLARE_METATYPE(Marks)
Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Direction)

class TestIndicatore : public QObject, protected EditorFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The rules, without a window.
    void confirmationOfATypedText_data();
    void confirmationOfATypedText();
    void savingTheMarks_data();
    void savingTheMarks();
    void upDownSteps_data();
    void upDownSteps();

    void keptTextsComeFromTheDictionary();
    void withoutTheDictionaryTheClosingMessageHasItsWords();
    void looksAsDesigned();
    void opensWithTheEcuMarks();
    void opensSayingWhatItCouldNotRead_data();
    void opensSayingWhatItCouldNotRead();

    void startingAnEdit_data();
    void startingAnEdit();
    void everyStepDrivesTheGauge_data();
    void everyStepDrivesTheGauge();
    void escapeDiscardsWithoutDriving();
    void confirming_data();
    void confirming();
    void leavingAFieldDiscards();

    void typedKeys_data();
    void typedKeys();
    void restingArrowsMoveTheFocus();
    void focusedExitGrowsAndTurnsBold();

    void closingWritesTheSixMarks_data();
    void closingWritesTheSixMarks();
    void linkCallsInOrder();
    void refusedWriteAtClosingIsTold_data();
    void refusedWriteAtClosingIsTold();
    void unreadMarksAreNeverWritten();

private:
    // Builds a window with the ECU answering unless told otherwise; most tests take the default.
    std::unique_ptr<TFormIndicatore> makeWindow(bool ecuAnswers = true);
    void showActive(TFormIndicatore& window);
    // Moves the focus to field index with Down presses, from Edit1.
    void goToField(TFormIndicatore& window, int index);
    // Enter on field index: the edit starts.
    void startEdit(TFormIndicatore& window, int index);
    void verifyResting(TFormIndicatore& window, int index, int value);
    static QLineEdit* field(TFormIndicatore& window, int index);
};

// Loaded once for the whole run. If it fails, the run stops, since every caption check compares
// against the dictionary.
void TestIndicatore::initTestCase()
{
    QVERIFY(loadDictionary());
}

// Runs before every test function. It resets the fixture and fills the store's marks slot with
// StoreMarks, so a failed ECU read shows values clearly different from EcuMarks. std::copy writes
// GaugeMarks::Count ints through the pointer SlotOf returns.
void TestIndicatore::init()
{
    reset();
    std::copy(StoreMarks.begin(), StoreMarks.end(), m_store->SlotOf(GaugeMarks::Identifier));
}

// Runs after every test function; a false result from the fixture's verifyAnswers fails the
// function that just ran.
void TestIndicatore::cleanup()
{
    QVERIFY(verifyAnswers());
}

// The read values and the failed read must be set before construction, because the window reads
// the marks while it is built: opensWithTheEcuMarks sees the read without ever showing the window.
// With ecuAnswers false, the read of GaugeMarks::Identifier fails and the fields fall back to the
// store.
std::unique_ptr<TFormIndicatore> TestIndicatore::makeWindow(bool ecuAnswers)
{
    m_link.readValues[GaugeMarks::Identifier] = QVector<int>(EcuMarks.begin(), EcuMarks.end());
    if (!ecuAnswers)
        m_link.failedReads = {GaugeMarks::Identifier};
    return std::make_unique<TFormIndicatore>(nullptr, *m_session);
}

// Waits until the window is active and Edit1 holds the focus. Edit1 is the position goToField
// counts from. QTRY_VERIFY polls, so focus changes delivered through the event loop have time to
// arrive.
void TestIndicatore::showActive(TFormIndicatore& window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(window.Edit1->hasFocus());
}

// Presses Down on each field in turn, waiting for the focus to reach the next before pressing
// again. For index 3, Down goes to Edit1, Edit2 and Edit3. This works only while the fields rest,
// because an edited field uses Down to step its value instead.
void TestIndicatore::goToField(TFormIndicatore& window, int index)
{
    for (int from = 0; from < index; ++from) {
        QTest::keyClick(field(window, from), Qt::Key_Down);
        QTRY_VERIFY(field(window, from + 1)->hasFocus());
    }
}

// Return on a resting field starts its edit. The check confirms the window now reports that very
// field as edited.
void TestIndicatore::startEdit(TFormIndicatore& window, int index)
{
    goToField(window, index);
    QTest::keyClick(field(window, index), Qt::Key_Return);
    QCOMPARE(window.editedField(), field(window, index));
}

// The resting state after an edit ends or before one starts. The field shows the value and is
// read-only, no field is edited, the up-down is detached, and the four editing controls are
// hidden. QVERIFY2 names whichever control was left visible.
void TestIndicatore::verifyResting(TFormIndicatore& window, int index, int value)
{
    QLineEdit* edit = field(window, index);
    QCOMPARE(edit->text(), QString::number(value));
    QVERIFY(edit->isReadOnly());
    QVERIFY(!window.editedField());
    QVERIFY(!window.UpDown1->attachedField());
    for (QWidget* control :
         {static_cast<QWidget*>(window.UpDown1), static_cast<QWidget*>(window.ButtonOk),
          static_cast<QWidget*>(window.LabelInvio), static_cast<QWidget*>(window.LabelEsc)})
        QVERIFY2(control->isHidden(), qPrintable(control->objectName()));
}

// Maps index 0 to 5 onto Edit1 to Edit6. There is no range check, so callers pass only 0 to
// GaugeMarks::Count - 1.
QLineEdit* TestIndicatore::field(TFormIndicatore& window, int index)
{
    QLineEdit* const fields[] = {window.Edit1, window.Edit2, window.Edit3,
                                 window.Edit4, window.Edit5, window.Edit6};
    return fields[index];
}

// ------------------------------------------------------------ rules

void TestIndicatore::confirmationOfATypedText_data()
{
    // Every row passes 40 as the current value. Accepted rows yield the parsed number, with an
    // empty or non-numeric text giving 0. Rows outside 0 to 255 are refused and hand back 40
    // unchanged, as in the 256, 300 and -1 rows.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("77") << "77" << 77 << true;
    QTest::newRow("0") << "0" << 0 << true;
    QTest::newRow("255") << "255" << 255 << true;
    QTest::newRow("leading zeros") << "007" << 7 << true;
    QTest::newRow("empty is 0") << "" << 0 << true;
    QTest::newRow("not a number is 0") << "a" << 0 << true;
    QTest::newRow("256 keeps") << "256" << 40 << false;
    QTest::newRow("300 keeps") << "300" << 40 << false;
    QTest::newRow("negative keeps") << "-1" << 40 << false;
}

void TestIndicatore::confirmationOfATypedText()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(bool, accepted);
    // The second argument is the value the confirmation falls back to when the text is refused.
    const GaugeMarks::Confirmation result = GaugeMarks::confirmation(text, 40);
    QCOMPARE(result.value, value);
    QCOMPARE(result.accepted, accepted);
}

void TestIndicatore::savingTheMarks_data()
{
    // Each row loads the marks with or without an ECU answer, confirms texts for marks 1 and 4,
    // arms a refusal or not, then saves. The row states the exact link calls and the result
    // expected.
    QTest::addColumn<bool>("ecuAnswers");
    QTest::addColumn<QString>("typed"); // mark 1, then mark 4; empty: not confirmed
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QStringList>("writes"); // the link calls of the save
    QTest::addColumn<bool>("saved");

    // With the marks read from the ECU, a save writes all six elements with the bare identifier,
    // even when nothing was confirmed.
    QTest::newRow("read: all six, none confirmed")
        << true << "," << false << arrayWritesOf(EcuMarks) << true;
    Marks changed = EcuMarks;
    changed[1] = 77;
    changed[4] = 201;
    QTest::newRow("read: all six with two confirmed")
        << true << "77,201" << false << arrayWritesOf(changed) << true;
    // A refused array write stops the save after element 0. The marks are then read back, and the
    // save reports failure.
    QTest::newRow("read: the ECU refuses")
        << true << "," << true << (QStringList{arrayWriteOf(0, 20), arrayRead()}) << false;
    // Without an ECU read and with nothing confirmed, the save makes no link call at all and still
    // reports success.
    QTest::newRow("not read, none confirmed") << false << "," << false << QStringList() << true;
    QTest::newRow("not read, two confirmed")
        << false << "77,201" << false
        << (QStringList{elementWriteOf(1, 77), elementWriteOf(4, 201)}) << true;
    // The text 300 is refused, so mark 1 is never confirmed; only mark 4, with 5, reaches the
    // link.
    QTest::newRow("not read, a refused text is no confirmation")
        << false << "300,5" << false << QStringList{elementWriteOf(4, 5)} << true;
    QTest::newRow("not read, the ECU refuses")
        << false << "77,201" << true << (QStringList{elementWriteOf(1, 77), elementWriteOf(4, 201)})
        << false;
}

void TestIndicatore::savingTheMarks()
{
    QFETCH(bool, ecuAnswers);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(QStringList, writes);
    QFETCH(bool, saved);
    // Same arrangement as makeWindow, but without a window, so the GaugeMarks rules are tested on
    // their own.
    m_link.readValues[GaugeMarks::Identifier] = QVector<int>(EcuMarks.begin(), EcuMarks.end());
    if (!ecuAnswers)
        m_link.failedReads = {GaugeMarks::Identifier};

    GaugeMarks marks;
    // load reports whether the ECU answered. When it did not, the values come from the store,
    // which init filled with StoreMarks.
    QCOMPARE(marks.load(*m_store), ecuAnswers);
    QCOMPARE(marks.loadedFromEcu(), ecuAnswers);
    const Marks shown = ecuAnswers ? EcuMarks : StoreMarks;
    for (int index = 0; index < GaugeMarks::Count; ++index)
        QCOMPARE(marks.value(index), shown[size_t(index)]);

    // The text "," splits into two empty texts, meaning nothing is confirmed, and "77,201" splits
    // into two. Every row carries a comma, because texts[0] and texts[1] are both read.
    const QStringList texts = typed.split(QLatin1Char(','));
    const int indexes[] = {1, 4};
    for (int i = 0; i < 2; ++i)
        if (!texts[i].isEmpty())
            marks.confirm(indexes[i], texts[i]);
    // Calls are cleared and the refusal is armed only after loading and confirming, so the
    // compared list and the refusal concern the save alone.
    m_link.clearCalls();
    m_link.refusedNumbers = refused ? QSet<int>{GaugeMarks::Identifier} : QSet<int>{};

    QCOMPARE(marks.save(*m_store), saved);
    QCOMPARE(m_link.calls, writes);
}

void TestIndicatore::upDownSteps_data()
{
    // Steps within 0 to 255. With wrap, going past either end goes around, so 255 up gives 0 and 0
    // down gives 255; without wrap the position stays put at the bound.
    QTest::addColumn<int>("position");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("stepped");
    QTest::newRow("40 up") << 40 << Direction::Up << true << 41;
    QTest::newRow("40 down") << 40 << Direction::Down << true << 39;
    QTest::newRow("255 up wraps to 0") << 255 << Direction::Up << true << 0;
    QTest::newRow("0 down wraps to 255") << 0 << Direction::Down << true << 255;
    QTest::newRow("254 up") << 254 << Direction::Up << true << 255;
    QTest::newRow("255 up stays without wrap") << 255 << Direction::Up << false << 255;
    QTest::newRow("0 down stays without wrap") << 0 << Direction::Down << false << 0;
}

void TestIndicatore::upDownSteps()
{
    QFETCH(int, position);
    QFETCH(Direction, direction);
    QFETCH(bool, wrap);
    QFETCH(int, stepped);
    // The bounds 0 and 255 match the range the confirmation accepts.
    QCOMPARE(Platform::UpDown::steppedPosition(position, direction, 0, 255, wrap), stepped);
}

// ------------------------------------------------------------ set-up

// The captions are checked with every other window's; the closing message
// is the window's own.
void TestIndicatore::keptTextsComeFromTheDictionary()
{
    // English, so that a translated text differs from the design text.
    m_dictionary->setLanguage(QStringLiteral("English"));
    // The kept closing message must equal the dictionary's text for the same key and number. It
    // must also be non-empty, so the test never passes by comparing two empty strings.
    auto window = makeWindow();
    QCOMPARE(window->keptTexts().value("MessIndicNonMemorizzato"),
             dictionaryText("MessIndicNonMemorizzato", 70));
    QVERIFY(!window->keptTexts().value("MessIndicNonMemorizzato").isEmpty());
    // OK is the same word in every language.
    QCOMPARE(window->ButtonOk->text(), QStringLiteral("&OK"));
    // The language goes back to Italiano so the tests that follow see the same texts as before
    // this one.
    m_dictionary->setLanguage(QStringLiteral("Italiano"));
}

// The message and the design texts are checked with every other window's.
void TestIndicatore::withoutTheDictionaryTheClosingMessageHasItsWords()
{
    // With no dictionary, building the window shows exactly one message box. The expectation
    // answers it with Ok.
    m_dictionary.reset();
    m_platform.messages.expect(QMessageBox::Ok);
    auto window = makeWindow();
    // Reloaded before the checks, so a failing comparison below still leaves the dictionary in
    // place for later tests.
    QVERIFY(loadDictionary());
    QCOMPARE(m_platform.messages.count(), 1);
    // The closing message still has its words.
    QVERIFY(!window->keptTexts().value("MessIndicNonMemorizzato").isEmpty());
}

void TestIndicatore::looksAsDesigned()
{
    auto window = makeWindow();
    // Each field is named Edit1 to Edit6 and carries its index 0 to 5 as tag. It allows three
    // characters, enough for 255, and is read-only at rest.
    for (int index = 0; index < GaugeMarks::Count; ++index) {
        QLineEdit* edit = field(*window, index);
        QCOMPARE(edit->objectName(), QStringLiteral("Edit%1").arg(index + 1));
        QCOMPARE(Platform::tagOf(edit), index);
        QCOMPARE(edit->maxLength(), 3);
        QVERIFY(edit->isReadOnly());
    }
    verifyResting(*window, 0, EcuMarks[0]);
    QCOMPARE(window->UpDown1->objectName(), QStringLiteral("UpDown1"));
    // OK is the default button, while Esci is neither default nor autoDefault.
    QVERIFY(window->ButtonOk->isDefault());
    QVERIFY(!window->ButtonEsci->isDefault());
    QVERIFY(!window->ButtonEsci->autoDefault());
    QCOMPARE(window->ButtonOk->text(), QStringLiteral("&OK"));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(window->minimumSize(), window->maximumSize());
}

void TestIndicatore::opensWithTheEcuMarks()
{
    auto window = makeWindow();
    for (int index = 0; index < GaugeMarks::Count; ++index)
        QCOMPARE(field(*window, index)->text(), QString::number(EcuMarks[size_t(index)]));
    QVERIFY(window->marks().loadedFromEcu());
    // At opening the link sees one array read and nothing else: no drive and no write.
    QCOMPARE(m_link.calls, QStringList{arrayRead()});
}

// ------------------------------------------------------------ editing

// The fields show the program's values when the opening read failed: the
// window says so, or that the ECU is not connected at all.
void TestIndicatore::opensSayingWhatItCouldNotRead_data()
{
    // Three cases: connected and read, connected with a failed read, and not connected. At most
    // one of the two labels shows. Both label texts are checked even while hidden.
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("ecuAnswers");
    QTest::addColumn<bool>("notConnectedShown");
    QTest::addColumn<bool>("notReadShown");
    QTest::newRow("read") << true << true << false << false;
    QTest::newRow("read failed") << true << false << false << true;
    QTest::newRow("not connected") << false << false << true << false;
}

void TestIndicatore::opensSayingWhatItCouldNotRead()
{
    QFETCH(bool, connected);
    QFETCH(bool, ecuAnswers);
    QFETCH(bool, notConnectedShown);
    QFETCH(bool, notReadShown);
    // Set before the window is built, because the labels are checked straight after construction
    // without the window ever being shown.
    m_link.connected = connected;
    auto window = makeWindow(ecuAnswers);
    QCOMPARE(!window->LabelNonConnesso->isHidden(), notConnectedShown);
    QCOMPARE(!window->LabelNonLetti->isHidden(), notReadShown);
    QCOMPARE(window->LabelNonConnesso->text(), dictionaryText("MessNoConn", 30));
    QCOMPARE(window->LabelNonLetti->text(), dictionaryText("MessIndicNonLetti", 40));
}

void TestIndicatore::startingAnEdit_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Way>("way");
    // Edits on fields 1 and 5 start with Return after moving there with Down. The edit on field 3
    // starts with a single click, with no Return at all.
    QTest::newRow("Enter on the reserve") << 1 << Way::Keys;
    QTest::newRow("Enter on full") << 5 << Way::Keys;
    QTest::newRow("click on 2/4") << 3 << Way::Mouse;
}

void TestIndicatore::startingAnEdit()
{
    QFETCH(int, index);
    QFETCH(Way, way);
    auto window = makeWindow();
    showActive(*window);
    QLineEdit* edit = field(*window, index);
    if (way == Way::Keys) {
        startEdit(*window, index);
    } else {
        // A click both focuses the field and starts its edit; the checks below treat it the same
        // as Return.
        QTest::mouseClick(edit, Qt::LeftButton);
        QTRY_VERIFY(edit->hasFocus());
    }
    QCOMPARE(window->editedField(), edit);
    QVERIFY(!edit->isReadOnly());
    QCOMPARE(window->UpDown1->attachedField(), edit);
    // The up-down starts at the field's kept mark; for index 1 that is 40.
    QCOMPARE(window->UpDown1->position(), EcuMarks[size_t(index)]);
    QCOMPARE(window->UpDown1->width(), TFormIndicatore::UpDownWidth);
    for (QWidget* control :
         {static_cast<QWidget*>(window->UpDown1), static_cast<QWidget*>(window->ButtonOk),
          static_cast<QWidget*>(window->LabelInvio), static_cast<QWidget*>(window->LabelEsc)})
        QVERIFY(control->isVisible());
    // The up-down control and OK stand level with the field.
    QCOMPARE(window->UpDown1->y(), edit->y());
    QCOMPARE(window->ButtonOk->y(), edit->y());
    // The up-down sits to the right of the field, on the same row as it and as OK.
    QVERIFY(window->UpDown1->x() >= edit->geometry().right());
    // OK carries the edited field's index as tag.
    QCOMPARE(Platform::tagOf(window->ButtonOk), index);
    // Starting an edit moves the gauge nowhere; the first drive comes only with the first step.
    QVERIFY(m_link.callsStartingWith(QStringLiteral("DriveIndicator")).isEmpty());
}

void TestIndicatore::everyStepDrivesTheGauge_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Way>("way");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QList<int>>("driven");
    // Worked rows: index 1 starts at 40, so three steps up drive 41, 42, 43. Index 5 starts at
    // 255, and up wraps to 0, then 1. Index 0 starts at 20, and two steps down give 19, 18.
    QTest::newRow("reserve 40, three clicks up")
        << 1 << Way::Mouse << Direction::Up << 3 << QList<int>{41, 42, 43};
    QTest::newRow("reserve 40, three Up keys")
        << 1 << Way::Keys << Direction::Up << 3 << QList<int>{41, 42, 43};
    QTest::newRow("full 255, click up wraps to 0")
        << 5 << Way::Mouse << Direction::Up << 2 << QList<int>{0, 1};
    QTest::newRow("full 255, Up key wraps to 0")
        << 5 << Way::Keys << Direction::Up << 1 << QList<int>{0};
    QTest::newRow("empty 20, two Down keys")
        << 0 << Way::Keys << Direction::Down << 2 << QList<int>{19, 18};
}

void TestIndicatore::everyStepDrivesTheGauge()
{
    QFETCH(int, index);
    QFETCH(Way, way);
    QFETCH(Direction, direction);
    QFETCH(int, steps);
    QFETCH(QList<int>, driven);
    auto window = makeWindow();
    showActive(*window);
    startEdit(*window, index);
    // Cleared after the edit starts, so the compared calls are only the steps' drives.
    m_link.clearCalls();
    QLineEdit* edit = field(*window, index);

    for (int step = 0; step < steps; ++step) {
        if (way == Way::Mouse) {
            // The mouse way clicks the up-down's arrow buttons. The key way sends Up or Down to
            // the field itself, and while editing those keys step the value instead of moving the
            // focus.
            QToolButton* arrow = direction == Direction::Up ? window->UpDown1->upArrow()
                                                            : window->UpDown1->downArrow();
            QTest::mouseClick(arrow, Qt::LeftButton);
        } else {
            QTest::keyClick(edit, direction == Direction::Up ? Qt::Key_Up : Qt::Key_Down);
        }
        // The field shows each stepped value at once, before the next step.
        QCOMPARE(edit->text(), QString::number(driven[step]));
    }
    QCOMPARE(m_link.calls, drivesOf(driven));
    // The field keeps the focus, and the kept value has not moved.
    QVERIFY(edit->hasFocus());
    // Stepping changes only the shown text and the gauge; the mark stays as read until it is
    // confirmed.
    QCOMPARE(window->marks().value(index), EcuMarks[size_t(index)]);
}

// Three clicks take field 1 from 40 to 43 before a digit is typed. Escape then restores 40 with
// the whole text selected and no undo left. The field keeps the focus, and the window stays open.
// The only link call is ReadAfterEscape, with no drive back to 40.
void TestIndicatore::escapeDiscardsWithoutDriving()
{
    auto window = makeWindow();
    showActive(*window);
    startEdit(*window, 1);
    for (int step = 0; step < 3; ++step)
        QTest::mouseClick(window->UpDown1->upArrow(), Qt::LeftButton);
    QTest::keyClicks(window->Edit2, QStringLiteral("7"));
    m_link.clearCalls();

    QTest::keyClick(window->Edit2, Qt::Key_Escape);

    verifyResting(*window, 1, 40);
    QCOMPARE(window->Edit2->selectedText(), QStringLiteral("40"));
    QVERIFY(!window->Edit2->isUndoAvailable());
    QVERIFY(window->Edit2->hasFocus());
    QCOMPARE(window->marks().value(1), 40);
    QCOMPARE(m_link.calls, QStringList{ReadAfterEscape});
    QVERIFY(window->isVisible());
}

void TestIndicatore::confirming_data()
{
    // kept is the field's mark after confirming, and beeps counts refusals. For example, 256 on
    // index 2, which holds 100, is refused: the field keeps 100 and beeps once.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("beeps");
    QTest::newRow("77 with Enter") << 1 << "77"
                                   << "enter" << 77 << 0;
    QTest::newRow("300 with Enter beeps and keeps") << 1 << "300"
                                                    << "enter" << 40 << 1;
    QTest::newRow("256 with a click on OK") << 2 << "256"
                                            << "click" << 100 << 1;
    QTest::newRow("empty with a click on OK is 0") << 2 << ""
                                                   << "click" << 0 << 0;
    // Tab out of field 5 lands on the visible OK, and that confirms just as a click does. In the
    // next row, giving OK the focus directly confirms too.
    QTest::newRow("Tab from full onto OK") << 5 << "180"
                                           << "tab" << 180 << 0;
    QTest::newRow("the focus given to OK") << 3 << "0"
                                           << "focus" << 0 << 0;
}

void TestIndicatore::confirming()
{
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(int, kept);
    QFETCH(int, beeps);
    auto window = makeWindow();
    showActive(*window);
    startEdit(*window, index);
    QLineEdit* edit = field(*window, index);
    // Starting the edit selects the whole text. Backspace then clears it, so the typed text
    // replaces the mark rather than adding to it.
    QCOMPARE(edit->selectedText(), edit->text());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed);
    m_link.clearCalls();

    if (how == QLatin1String("enter"))
        QTest::keyClick(edit, Qt::Key_Return);
    else if (how == QLatin1String("click"))
        QTest::mouseClick(window->ButtonOk, Qt::LeftButton);
    else if (how == QLatin1String("tab"))
        QTest::keyClick(edit, Qt::Key_Tab);
    else
        window->ButtonOk->setFocus(Qt::OtherFocusReason);

    // After any of the four ways of confirming, the focus goes back to the field, including when
    // OK was clicked or focused.
    QTRY_VERIFY(edit->hasFocus());
    verifyResting(*window, index, kept);
    QCOMPARE(edit->selectedText(), QString::number(kept));
    QCOMPARE(window->marks().value(index), kept);
    QCOMPARE(m_platform.beeps.count(), beeps);
    // The gauge shows the kept value, once.
    QCOMPARE(m_link.calls, QStringList{driveOf(kept)});
    QVERIFY(window->isVisible());
}

// Up takes field 1 from 40 to 41, then a digit is typed. Tab to Edit3 drops the edit: the mark
// stays 40, and no call is made, not even a drive back. Edit3 only takes the focus and stays at
// rest.
void TestIndicatore::leavingAFieldDiscards()
{
    auto window = makeWindow();
    showActive(*window);
    startEdit(*window, 1);
    QTest::keyClick(window->Edit2, Qt::Key_Up);
    QTest::keyClicks(window->Edit2, QStringLiteral("9"));
    m_link.clearCalls();

    QTest::keyClick(window->Edit2, Qt::Key_Tab);
    QTRY_VERIFY(window->Edit3->hasFocus());

    verifyResting(*window, 1, 40);
    QCOMPARE(window->marks().value(1), 40);
    QVERIFY(m_link.calls.isEmpty());
    // The next field rests until Enter.
    QVERIFY(window->Edit3->isReadOnly());
    // OK's tag follows the field that now holds the focus, index 2, even though no edit is running
    // and OK is hidden.
    QCOMPARE(Platform::tagOf(window->ButtonOk), 2);
}

// ------------------------------------------------------------ keys

void TestIndicatore::typedKeys_data()
{
    // While editing, the three-character limit drops a fourth digit silently. Each non-digit beeps
    // once, so "-,. " gives four beeps and an empty text. At rest, digits are ignored without a
    // sound, but a letter still beeps. Typing never drives the gauge.
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");
    QTest::newRow("editing: digits") << true << "123"
                                     << "123" << 0;
    QTest::newRow("editing: a fourth digit") << true << "1234"
                                             << "123" << 0;
    QTest::newRow("editing: letters among digits") << true << "1x2"
                                                   << "12" << 1;
    QTest::newRow("editing: minus, separators, space") << true << "-,. "
                                                       << "" << 4;
    QTest::newRow("resting: digits do nothing") << false << "5"
                                                << "40" << 0;
    QTest::newRow("resting: a letter beeps") << false << "x"
                                             << "40" << 1;
}

void TestIndicatore::typedKeys()
{
    QFETCH(bool, editing);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    auto window = makeWindow();
    showActive(*window);
    goToField(*window, 1);
    if (editing) {
        // Return starts the edit and Backspace clears the selected 40, so typing starts from an
        // empty text.
        QTest::keyClick(window->Edit2, Qt::Key_Return);
        QTest::keyClick(window->Edit2, Qt::Key_Backspace);
    }
    QTest::keyClicks(window->Edit2, typed);
    QCOMPARE(window->Edit2->text(), text);
    QCOMPARE(m_platform.beeps.count(), beeps);
    QVERIFY(m_link.callsStartingWith(QStringLiteral("DriveIndicator")).isEmpty());
}

// At rest, Up and Down move the focus between fields. Down on Edit6 skips the hidden OK and
// reaches Esci. All six fields stay resting with their marks, nothing is driven, and the window
// stays open.
void TestIndicatore::restingArrowsMoveTheFocus()
{
    auto window = makeWindow();
    showActive(*window);
    goToField(*window, 5);
    QTest::keyClick(window->Edit6, Qt::Key_Up);
    QTRY_VERIFY(window->Edit5->hasFocus());
    QTest::keyClick(window->Edit5, Qt::Key_Down);
    QTRY_VERIFY(window->Edit6->hasFocus());
    // The hidden OK is passed over.
    QTest::keyClick(window->Edit6, Qt::Key_Down);
    QTRY_VERIFY(window->ButtonEsci->hasFocus());
    for (int index = 0; index < GaugeMarks::Count; ++index)
        verifyResting(*window, index, EcuMarks[size_t(index)]);
    QVERIFY(m_link.callsStartingWith(QStringLiteral("DriveIndicator")).isEmpty());
    QVERIFY(window->isVisible());
}

// Focusing Esci makes its font bold and about four points larger. Tab away to Edit1 restores the
// exact font it had before.
void TestIndicatore::focusedExitGrowsAndTurnsBold()
{
    auto window = makeWindow();
    showActive(*window);
    const QFont plain = window->ButtonEsci->font();
    const qreal plainPoints = QFontInfo(plain).pointSizeF();
    window->ButtonEsci->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(window->ButtonEsci->hasFocus());
    const qreal grown = QFontInfo(window->ButtonEsci->font()).pointSizeF() - plainPoints;
    // A range is used rather than exact equality because QFontInfo reports the font as actually
    // resolved, which can differ from the requested size.
    QVERIFY2(grown > 3.5 && grown < 4.5, qPrintable(QString::number(grown)));
    QVERIFY(window->ButtonEsci->font().bold());

    QTest::keyClick(window->ButtonEsci, Qt::Key_Tab);
    QTRY_VERIFY(window->Edit1->hasFocus());
    QCOMPARE(window->ButtonEsci->font(), plain);
}

// ------------------------------------------------------------ closing

void TestIndicatore::closingWritesTheSixMarks_data()
{
    // Five ways of closing. Only the two Escape ways add ReadAfterEscape, and it comes before the
    // writes.
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc on a resting field") << "esc field";
    QTest::newRow("Esc on Esci") << "esc button";
    QTest::newRow("Enter on Esci") << "enter";
    QTest::newRow("click on Esci") << "click";
    QTest::newRow("the window closed") << "close";
}

void TestIndicatore::closingWritesTheSixMarks()
{
    QFETCH(QString, how);
    auto window = makeWindow();
    showActive(*window);
    m_link.clearCalls();
    if (how == QLatin1String("esc field")) {
        QTest::keyClick(window->Edit1, Qt::Key_Escape);
    } else if (how == QLatin1String("close")) {
        window->close();
    } else if (how == QLatin1String("click")) {
        QTest::mouseClick(window->ButtonEsci, Qt::LeftButton);
    } else {
        window->ButtonEsci->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(window->ButtonEsci->hasFocus());
        QTest::keyClick(window->ButtonEsci,
                        how == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Escape);
    }
    QTRY_VERIFY(!window->isVisible());
    // Every way of closing leaves the dialog Rejected; the save happens anyway, as the write list
    // below shows.
    QCOMPARE(window->result(), int(QDialog::Rejected));
    // Both Escape rows start with "esc", which decides whether ReadAfterEscape heads the expected
    // calls.
    const bool escape = how.startsWith(QLatin1String("esc"));
    // Unchanged marks are written too, once.
    QCOMPARE(m_link.calls,
             (escape ? QStringList{ReadAfterEscape} : QStringList()) + arrayWritesOf(EcuMarks));
    // A save the link accepts shows no message box.
    QCOMPARE(m_platform.messages.count(), 0);
}

// Traced without clearing calls: the opening read comes first. Three clicks drive 41, 42 and 43,
// and Return confirms 43, driving 43 once more. Down moves to Edit3 and Return starts its edit.
// Down steps 100 to 99 and drives 99. The first Escape discards that edit, and the second closes
// the window; each records ReadAfterEscape. The six writes follow, with mark 1 as 43.
void TestIndicatore::linkCallsInOrder()
{
    auto window = makeWindow();
    showActive(*window);
    startEdit(*window, 1);
    for (int step = 0; step < 3; ++step)
        QTest::mouseClick(window->UpDown1->upArrow(), Qt::LeftButton);
    QTest::keyClick(window->Edit2, Qt::Key_Return);
    QTest::keyClick(window->Edit2, Qt::Key_Down);
    QTRY_VERIFY(window->Edit3->hasFocus());
    QTest::keyClick(window->Edit3, Qt::Key_Return);
    QTest::keyClick(window->Edit3, Qt::Key_Down);
    QTest::keyClick(window->Edit3, Qt::Key_Escape);
    QTest::keyClick(window->Edit3, Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());

    Marks written = EcuMarks;
    written[1] = 43;
    const QStringList expected = QStringList{arrayRead()} + drivesOf({41, 42, 43, 43, 99}) +
                                 QStringList{ReadAfterEscape, ReadAfterEscape} +
                                 arrayWritesOf(written);
    QCOMPARE(m_link.calls, expected);
    // The accepted save also lands in the real store: element 1 holds 43.
    QCOMPARE(m_store->GetElement(GaugeMarks::Identifier, 1), 43.0);
}

void TestIndicatore::refusedWriteAtClosingIsTold_data()
{
    // With the ECU read at opening, the close tries the array write, is refused at element 0, and
    // reads the array back. Without the read, only the confirmed mark 1 with 77 is tried and
    // refused.
    QTest::addColumn<bool>("ecuAnswers");
    QTest::addColumn<QStringList>("writes");
    QTest::newRow("read at opening: the array write refused")
        << true << (QStringList{arrayWriteOf(0, 20), arrayRead()});
    QTest::newRow("not read: the confirmed mark refused")
        << false << QStringList{elementWriteOf(1, 77)};
}

void TestIndicatore::refusedWriteAtClosingIsTold()
{
    QFETCH(bool, ecuAnswers);
    QFETCH(QStringList, writes);
    auto window = makeWindow(ecuAnswers);
    showActive(*window);
    startEdit(*window, 1);
    QTest::keyClick(window->Edit2, Qt::Key_Backspace);
    QTest::keyClicks(window->Edit2, QStringLiteral("77"));
    QTest::keyClick(window->Edit2, Qt::Key_Return);
    // The refusal is armed after confirming 77, so only the closing save meets it.
    m_link.refusedNumbers = {GaugeMarks::Identifier};
    m_link.clearCalls();

    // The refused save shows one message box, answered with Ok. It uses the dictionary's text, the
    // window's title and the critical icon.
    m_platform.messages.expect(QMessageBox::Ok);
    QTest::mouseClick(window->ButtonEsci, Qt::LeftButton);
    QTRY_VERIFY(!window->isVisible());

    QCOMPARE(m_link.calls, writes);
    QCOMPARE(m_platform.messages.count(), 1);
    const Platform::MessageBoxRecord box = m_platform.messages.last();
    QCOMPARE(box.text, dictionaryText("MessIndicNonMemorizzato", 70));
    QCOMPARE(box.caption, window->windowTitle());
    QCOMPARE(box.icon, QMessageBox::Critical);
}

void TestIndicatore::unreadMarksAreNeverWritten()
{
    // Traced with a failed read: the fields show the store's 11 to 66. On field 1, Up then Escape
    // discards the step. Field 2 refuses 999 with one beep and keeps 33. Field 4 steps 55 up to
    // 56, and Return confirms it. Closing with Escape then writes only element 4 as 56, and the
    // rest of the store is untouched.
    auto window = makeWindow(false);
    // The fields show what the store holds.
    for (int index = 0; index < GaugeMarks::Count; ++index)
        QCOMPARE(field(*window, index)->text(), QString::number(StoreMarks[size_t(index)]));
    QVERIFY(!window->marks().loadedFromEcu());
    showActive(*window);

    // Adjusted and abandoned, refused, then confirmed: only the last counts.
    startEdit(*window, 1);
    QTest::keyClick(window->Edit2, Qt::Key_Up);
    QTest::keyClick(window->Edit2, Qt::Key_Escape);
    QTest::keyClick(window->Edit2, Qt::Key_Down);
    QTRY_VERIFY(window->Edit3->hasFocus());
    QTest::keyClick(window->Edit3, Qt::Key_Return);
    QTest::keyClick(window->Edit3, Qt::Key_Backspace);
    QTest::keyClicks(window->Edit3, QStringLiteral("999"));
    QTest::keyClick(window->Edit3, Qt::Key_Return);
    QCOMPARE(m_platform.beeps.count(), 1);
    // A refused confirmation ends the edit, so this Down moves the focus rather than stepping the
    // value.
    QTest::keyClick(window->Edit3, Qt::Key_Down);
    QTRY_VERIFY(window->Edit4->hasFocus());
    QTest::keyClick(window->Edit4, Qt::Key_Down);
    QTRY_VERIFY(window->Edit5->hasFocus());
    QTest::keyClick(window->Edit5, Qt::Key_Return);
    QTest::keyClick(window->Edit5, Qt::Key_Up);
    QTest::keyClick(window->Edit5, Qt::Key_Return);
    m_link.clearCalls();

    QTest::keyClick(window->Edit5, Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());

    QCOMPARE(m_link.calls, (QStringList{ReadAfterEscape, elementWriteOf(4, 56)}));
    QCOMPARE(m_platform.messages.count(), 0);
    for (int index = 0; index < GaugeMarks::Count; ++index) {
        const int expected = index == 4 ? 56 : StoreMarks[size_t(index)];
        QCOMPARE(m_store->GetElement(GaugeMarks::Identifier, index), double(expected));
    }
}

// QTEST_MAIN builds the application the windows need and runs every private slot in order. The moc
// include is needed because TestIndicatore is declared with Q_OBJECT inside this file.
QTEST_MAIN(TestIndicatore)
#include "tst_indicatore.moc"
