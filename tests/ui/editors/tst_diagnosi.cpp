// The diagnosis window, driven with real keys and clicks against a fake
// link and a real store.

#include "TFormDiagnosi.h"

#include "ConfCar.h"
#include "EditorFixture.h"
#include "platform/Colours.h"
#include "platform/Tag.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QtTest>

#include <array>
#include <memory>

namespace {

using Flags = std::array<bool, TFormDiagnosi::CheckCount>;

const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);

enum class Press
{
    Mouse,
    Space,
    Enter
};

// Builds the record the fake link keeps for a write, naming the parameter by its ConfCar::CodeOf
// code, so that a test can compare the link's calls list with what it expects, for instance
// writeOf(EnableMaskId, 6) after ticking the third box on mask 2.
QString writeOf(int id, int raw)
{
    return QStringLiteral("WriteParameter(%1,%2)").arg(ConfCar::CodeOf(id)).arg(raw);
}

// Builds the record the fake link keeps for a read of the parameter, in the same form as writeOf,
// with no value.
QString readOf(int id)
{
    return QStringLiteral("ReadParameter(%1)").arg(ConfCar::CodeOf(id));
}

// Reads the WindowText role, which is the role compared for the statuses' red and green and for
// the highlighted descriptions.
QColor textColour(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

// The next control that Tab reaches.
QWidget* nextTabStop(QWidget* from)
{
    // Walks the focus chain and skips widgets whose policy lacks Tab focus. If no other widget
    // takes Tab, the walk comes back to from and returns it, so the loop always ends.
    QWidget* next = from->nextInFocusChain();
    while (next != from && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

// Keeps only the three low bits, one for each box or status. For example, 5 gives {true, false,
// true}, and 0xF8 gives all false because its set bits are all above bit 2.
Flags bitsOf(int value)
{
    return {bool(value & 1), bool(value & 2), bool(value & 4)};
}

} // namespace

// Registers Press with the meta-type system so that QTest::addColumn<Press> and QFETCH can carry
// it in the data tables.
Q_DECLARE_METATYPE(Press)

class TestDiagnosi : public QObject, protected EditorFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keptTextsComeFromTheDictionary();
    void withoutTheDictionaryTheStatusesStillRead();
    void looksAsDesigned();

    void opensWithTheStoredChecksAndTheEcuFaults_data();
    void opensWithTheStoredChecksAndTheEcuFaults();
    void tickingABoxWritesTheMask_data();
    void tickingABoxWritesTheMask();
    void refusedMaskPutsTheBoxesBack();
    void withoutTheEcuNothingIsWritten();

    void pollingShowsTheEcuFaults();
    void pollingDoesNothingWhileDisconnected();
    void timerPollsWhileOpen();

    void resetClearsTheFaults_data();
    void resetClearsTheFaults();
    void refusedResetShowsTheFaultsTheEcuStillHas();

    void focusedBoxHighlightsItsDescription();
    void focusedButtonGrows();
    void closing_data();
    void closing();

private:
    // Seeds the store's enable mask and the link's answer for the fault flags before the window is
    // built. The tests read the window's mask and flags straight after construction, without
    // showing it.
    std::unique_ptr<TFormDiagnosi> makeWindow(int mask, int flags);
    // Shows the window and waits until it is active and CheckBox1 has focus. Key presses and focus
    // highlighting are only checked against an active window.
    void showActive(TFormDiagnosi& window);
    // Presses a box or button by mouse, Space or Enter. The keyboard presses first give the
    // control Tab focus and check that the window is active, so that the key reaches it.
    void press(TFormDiagnosi& window, QAbstractButton* control, Press how);
    void verifyStatuses(TFormDiagnosi& window, const Flags& faults);
    static QCheckBox* box(TFormDiagnosi& window, int bit);
    static QLabel* status(TFormDiagnosi& window, int bit);
};

// Loads the dictionary once for the whole run. The test that drops the dictionary reloads it
// itself.
void TestDiagnosi::initTestCase()
{
    QVERIFY(loadDictionary());
}

void TestDiagnosi::init()
{
    // Each test starts from the store's defaults and a reset fixture; makeWindow then overwrites
    // only the enable mask and the fault flags.
    reset();
    m_store->LoadDefaults();
}

void TestDiagnosi::cleanup()
{
    // Runs after every test and fails it when the fixture's verifyAnswers does not hold, for
    // example for message answers queued with messages.expect.
    QVERIFY(verifyAnswers());
}

std::unique_ptr<TFormDiagnosi> TestDiagnosi::makeWindow(int mask, int flags)
{
    *m_store->SlotOf(TFormDiagnosi::EnableMaskId) = mask;
    // The link answers each read of the fault flags with this one value until a test replaces it.
    m_link.readValues[TFormDiagnosi::FaultFlagsId] = {flags};
    // A null parent leaves the window owned only by the returned unique_ptr, which destroys it at
    // the end of each test.
    return std::make_unique<TFormDiagnosi>(nullptr, *m_session);
}

void TestDiagnosi::showActive(TFormDiagnosi& window)
{
    window.show();
    window.activateWindow();
    // Fails the test if the window never becomes active, since every later key event would go
    // elsewhere.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // QTRY polls because focus can arrive after the activation event.
    QTRY_VERIFY(window.CheckBox1->hasFocus());
}

void TestDiagnosi::press(TFormDiagnosi& window, QAbstractButton* control, Press how)
{
    if (how == Press::Mouse) {
        QTest::mouseClick(control, Qt::LeftButton);
        return;
    }
    control->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(control->hasFocus());
    QVERIFY(window.isActiveWindow());
    // Space and Return are sent to the control itself, which now has focus.
    QTest::keyClick(control, how == Press::Space ? Qt::Key_Space : Qt::Key_Return);
}

QCheckBox* TestDiagnosi::box(TFormDiagnosi& window, int bit)
{
    // Bits 0 to 2 map to CheckBox1 to CheckBox3; callers only pass bits below CheckCount.
    QCheckBox* const boxes[] = {window.CheckBox1, window.CheckBox2, window.CheckBox3};
    return boxes[bit];
}

QLabel* TestDiagnosi::status(TFormDiagnosi& window, int bit)
{
    QLabel* const labels[] = {window.LabelStato1, window.LabelStato2, window.LabelStato3};
    return labels[bit];
}

void TestDiagnosi::verifyStatuses(TFormDiagnosi& window, const Flags& faults)
{
    // For each bit, a fault must show the dictionary's error word in red, and a clear bit must
    // show the OK word in green.
    for (int bit = 0; bit < TFormDiagnosi::CheckCount; ++bit) {
        const bool fault = faults[size_t(bit)];
        QCOMPARE(status(window, bit)->text(),
                 dictionaryText(fault ? "LabelStatoErrore" : "LabelStatoOk", 15));
        QCOMPARE(textColour(status(window, bit)), fault ? Red : Green);
    }
}

// ------------------------------------------------------------ set-up

// The captions are checked with every other window's; the statuses' words
// are the window's own.
void TestDiagnosi::keptTextsComeFromTheDictionary()
{
    // English, so that a translated text differs from the design text.
    m_dictionary->setLanguage(QStringLiteral("English"));
    // Flags 1 sets only bit 0, so LabelStato1 must show the English error word.
    auto window = makeWindow(0, 1);
    QCOMPARE(window->keptTexts().value("LabelStatoErrore"), dictionaryText("LabelStatoErrore", 15));
    QCOMPARE(window->keptTexts().value("LabelStatoOk"), dictionaryText("LabelStatoOk", 15));
    // The literal checks that the translated text really reached the label, not only the
    // kept-texts map.
    QCOMPARE(window->LabelStato1->text(), QStringLiteral("Error"));
    // The language is put back because init here only resets the fixture and the store, not the
    // dictionary's language.
    m_dictionary->setLanguage(QStringLiteral("Italiano"));
}

// The message and the design texts are checked with every other window's.
void TestDiagnosi::withoutTheDictionaryTheStatusesStillRead()
{
    // Without a dictionary, building the window shows one message; expect queues the Ok answer
    // that closes it.
    m_dictionary.reset();
    m_platform.messages.expect(QMessageBox::Ok);
    auto window = makeWindow(0, 2);
    // The dictionary is reloaded before the checks, so that cleanup and later tests have it again.
    QVERIFY(loadDictionary());
    QCOMPARE(m_platform.messages.count(), 1);
    // Flags 2: bit 0 is clear and bit 1 is set, so the design texts give OK for the first status
    // and Errore for the second.
    QCOMPARE(window->LabelStato1->text(), QStringLiteral("OK"));
    QCOMPARE(window->LabelStato2->text(), QStringLiteral("Errore"));
}

void TestDiagnosi::looksAsDesigned()
{
    auto window = makeWindow(0, 0);
    const char* const names[] = {"CheckBox1", "CheckBox2", "CheckBox3"};
    const char* const statusNames[] = {"LabelStato1", "LabelStato2", "LabelStato3"};
    for (int bit = 0; bit < TFormDiagnosi::CheckCount; ++bit) {
        QCOMPARE(box(*window, bit)->objectName(), QLatin1String(names[bit]));
        // Each box's tag is its own bit index.
        QCOMPARE(Platform::tagOf(box(*window, bit)), bit);
        QCOMPARE(status(*window, bit)->objectName(), QLatin1String(statusNames[bit]));
    }
    for (QPushButton* button : {window->ButtonReset, window->ButtonEsci}) {
        // Neither button may be auto-default or default, so Enter in a box presses no button.
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
    }
    // The timer runs from construction, before the window is shown, and polls every 2000 ms.
    QVERIFY(window->timer()->isActive());
    QCOMPARE(window->timer()->interval(), 2000);
    // Equal minimum and maximum sizes keep the window at a fixed size.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    // The keyboard walks the boxes, then the buttons.
    QWidget* expected[] = {window->CheckBox2, window->CheckBox3, window->ButtonReset,
                           window->ButtonEsci, window->CheckBox1};
    // The walk starts at CheckBox1 and must wrap round to it after ButtonEsci.
    QWidget* current = window->CheckBox1;
    for (QWidget* next : expected) {
        QCOMPARE(nextTabStop(current), next);
        current = next;
    }
}

// ------------------------------------------------------------ opening and ticking

void TestDiagnosi::opensWithTheStoredChecksAndTheEcuFaults_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("flags");
    // Mask 7 ticks all three boxes; flags 5 sets bits 0 and 2, so the statuses read red, green,
    // red.
    QTest::newRow("faults 5: red, green, red") << 7 << 5;
    QTest::newRow("mask 2: only the second box") << 2 << 0;
    QTest::newRow("every fault, no check") << 0 << 7;
    // 0xF8 sets only bits 3 to 7: no box is ticked and every status is green, yet enableMask and
    // faultFlags keep the full value.
    QTest::newRow("bits above 2 ignored") << 0xF8 << 0xF8;
    // 0xFA is 0xF8 plus bit 1, so only the second box and the second status react.
    QTest::newRow("bits above 2 beside bit 1") << 0xFA << 0xFA;
}

void TestDiagnosi::opensWithTheStoredChecksAndTheEcuFaults()
{
    QFETCH(int, mask);
    QFETCH(int, flags);
    auto window = makeWindow(mask, flags);
    const Flags ticks = bitsOf(mask);
    for (int bit = 0; bit < TFormDiagnosi::CheckCount; ++bit)
        QCOMPARE(box(*window, bit)->isChecked(), ticks[size_t(bit)]);
    verifyStatuses(*window, bitsOf(flags));
    QCOMPARE(window->enableMask(), mask);
    QCOMPARE(window->faultFlags(), flags);
    // The faults come afresh from the ECU; the mask is the store's; nothing
    // is written.
    QCOMPARE(m_link.calls, QStringList{readOf(TFormDiagnosi::FaultFlagsId)});
}

void TestDiagnosi::tickingABoxWritesTheMask_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("bit");
    QTest::addColumn<Press>("how");
    QTest::addColumn<int>("written");
    // Mask 2 with bit 2 added gives 2 | 4 = 6.
    QTest::newRow("third box on mask 2, by mouse") << 2 << 2 << Press::Mouse << 6;
    // Mask 7 with bit 0 removed gives 7 & ~1 = 6.
    QTest::newRow("first box off mask 7, by Enter") << 7 << 0 << Press::Enter << 6;
    QTest::newRow("second box on mask 0, by Space") << 0 << 1 << Press::Space << 2;
    QTest::newRow("second box off mask 2, by Enter") << 2 << 1 << Press::Enter << 0;
    // Bit 3 has no box but survives: 0x08 | 1 = 0x09 is written.
    QTest::newRow("higher bits kept") << 0x08 << 0 << Press::Mouse << 0x09;
}

void TestDiagnosi::tickingABoxWritesTheMask()
{
    QFETCH(int, mask);
    QFETCH(int, bit);
    QFETCH(Press, how);
    QFETCH(int, written);
    auto window = makeWindow(mask, 0);
    showActive(*window);
    // Clears the read made while the window was built, so that only the press's write is compared.
    m_link.clearCalls();

    press(*window, box(*window, bit), how);

    QCOMPARE(m_link.calls, QStringList{writeOf(TFormDiagnosi::EnableMaskId, written)});
    // The store, the window and the link must all agree on the written mask.
    QCOMPARE(int(m_store->GetParameter(TFormDiagnosi::EnableMaskId)), written);
    QCOMPARE(window->enableMask(), written);
    const Flags ticks = bitsOf(written);
    for (int check = 0; check < TFormDiagnosi::CheckCount; ++check)
        QCOMPARE(box(*window, check)->isChecked(), ticks[size_t(check)]);
    // A successful write makes no beep, and the window stays open.
    QCOMPARE(m_platform.beeps.count(), 0);
    QVERIFY(window->isVisible());
}

void TestDiagnosi::withoutTheEcuNothingIsWritten()
{
    auto window = makeWindow(2, 1);
    showActive(*window);
    // The link is cut after opening, so the opening read still happened.
    m_link.connected = false;
    m_link.clearCalls();
    // Each refused action beeps once, which makes the two beeps checked below.
    press(*window, window->CheckBox3, Press::Mouse);
    press(*window, window->ButtonReset, Press::Enter);
    QVERIFY(m_link.calls.isEmpty());
    // The box is put back because no write could be made.
    QVERIFY(!window->CheckBox3->isChecked());
    QCOMPARE(m_platform.beeps.count(), 2);
    QCOMPARE(window->enableMask(), 2);
    // The store has no unsent changes, so the mask was not changed locally either.
    QVERIFY(!m_store->hasUnsentChanges());
    // QTRY waits for the not-connected label, which the window may show after the press.
    QTRY_VERIFY(window->LabelNonConnesso->isVisible());
}

void TestDiagnosi::refusedMaskPutsTheBoxesBack()
{
    auto window = makeWindow(2, 0);
    showActive(*window);
    m_link.clearCalls();
    // The link now refuses every write of the enable mask.
    m_link.refusedNumbers = {TFormDiagnosi::EnableMaskId};

    // Ticking the third box on mask 2 tries 6; the refusal beeps once and leaves mask 2.
    press(*window, window->CheckBox3, Press::Mouse);
    // The box shows what the ECU runs; putting it back wrote nothing more.
    QCOMPARE(m_link.calls, QStringList{writeOf(TFormDiagnosi::EnableMaskId, 6)});
    QVERIFY(!window->CheckBox3->isChecked());
    QVERIFY(window->CheckBox2->isChecked());
    QCOMPARE(m_platform.beeps.count(), 1);
    QCOMPARE(window->enableMask(), 2);
    QCOMPARE(int(m_store->GetParameter(TFormDiagnosi::EnableMaskId)), 2);

    // The next box sends the ECU's mask with its own bit, not the refused one.
    m_link.refusedNumbers.clear();
    // The second press sends 2 | 1 = 3, built from the mask 2 the ECU kept and not from the
    // refused 6.
    press(*window, window->CheckBox1, Press::Enter);
    QCOMPARE(m_link.calls, (QStringList{writeOf(TFormDiagnosi::EnableMaskId, 6),
                                        writeOf(TFormDiagnosi::EnableMaskId, 3)}));
    QVERIFY(window->CheckBox1->isChecked());
    QVERIFY(!window->CheckBox3->isChecked());
    QCOMPARE(m_platform.beeps.count(), 1);
}

// ------------------------------------------------------------ polling

void TestDiagnosi::pollingShowsTheEcuFaults()
{
    auto window = makeWindow(7, 0);
    m_link.connected = true;
    m_link.clearCalls();

    m_link.readValues[TFormDiagnosi::FaultFlagsId] = {5};
    // Calls the timer's slot directly, so that the test polls without waiting two seconds.
    window->Timer1Timer();
    verifyStatuses(*window, {true, false, true});
    // A poll only reads the fault flags.
    QCOMPARE(m_link.calls, (QStringList{readOf(TFormDiagnosi::FaultFlagsId)}));

    // 0xF8 has none of the three low bits set, so every status turns green.
    m_link.readValues[TFormDiagnosi::FaultFlagsId] = {0xF8};
    window->Timer1Timer();
    verifyStatuses(*window, {false, false, false});
    // Polling never writes, not even the enable mask.
    QVERIFY(m_link.callsStartingWith(QStringLiteral("Write")).isEmpty());
}

void TestDiagnosi::pollingDoesNothingWhileDisconnected()
{
    auto window = makeWindow(7, 5);
    m_link.connected = false;
    m_link.clearCalls();
    // If a read were made, this 0 would turn every status green; statuses left unchanged prove
    // that nothing was read.
    m_link.readValues[TFormDiagnosi::FaultFlagsId] = {0};

    window->Timer1Timer();

    QVERIFY(m_link.calls.isEmpty());
    // The statuses stay as opened with flags 5.
    verifyStatuses(*window, {true, false, true});
    QCOMPARE(window->faultFlags(), 5);
    // The frozen statuses say why.
    QVERIFY(!window->LabelNonConnesso->isHidden());
    QCOMPARE(window->LabelNonConnesso->text(), dictionaryText("MessNoConn", 30));
}

void TestDiagnosi::timerPollsWhileOpen()
{
    auto window = makeWindow(7, 0);
    window->timer()->setInterval(10); // the real 2 s would only slow the test
    m_link.connected = true;
    m_link.readValues[TFormDiagnosi::FaultFlagsId] = {2};
    showActive(*window);
    // Waits for a real timer poll to read 2 and turn the second status red.
    QTRY_COMPARE(window->LabelStato2->text(), dictionaryText("LabelStatoErrore", 15));
    verifyStatuses(*window, {false, true, false});
    QVERIFY(!window->LabelNonConnesso->isVisible());
    // The line goes with nobody telling this window: the next poll shows it.
    m_link.connected = false;
    // A later poll sees the cut link and shows the label.
    QTRY_VERIFY(window->LabelNonConnesso->isVisible());
}

// ------------------------------------------------------------ clearing faults

void TestDiagnosi::resetClearsTheFaults_data()
{
    QTest::addColumn<Press>("how");
    QTest::newRow("click") << Press::Mouse;
    QTest::newRow("Enter") << Press::Enter;
}

void TestDiagnosi::resetClearsTheFaults()
{
    QFETCH(Press, how);
    // Opens with flags 5, so two statuses are red before the reset.
    auto window = makeWindow(7, 5);
    m_link.connected = true;
    showActive(*window);
    m_link.clearCalls();

    press(*window, window->ButtonReset, how);
    // After a reset the statuses go green at once, with no read.
    verifyStatuses(*window, {false, false, false});
    QCOMPARE(window->faultFlags(), 0);
    // The reset writes 0 to the fault flags and nothing else.
    QCOMPARE(m_link.calls, QStringList{writeOf(TFormDiagnosi::FaultFlagsId, 0)});
    QCOMPARE(m_platform.beeps.count(), 0);

    // The ECU finds the third fault again: the next poll shows it.
    m_link.readValues[TFormDiagnosi::FaultFlagsId] = {4};
    // A later poll reads 4 and shows only the third fault.
    window->Timer1Timer();
    verifyStatuses(*window, {false, false, true});
}

void TestDiagnosi::refusedResetShowsTheFaultsTheEcuStillHas()
{
    auto window = makeWindow(7, 5);
    showActive(*window);
    m_link.clearCalls();
    // The link refuses the fault-flags write and answers the read that follows with 1.
    m_link.refusedNumbers = {TFormDiagnosi::FaultFlagsId};
    m_link.readValues[TFormDiagnosi::FaultFlagsId] = {1};

    press(*window, window->ButtonReset, Press::Mouse);

    // A refused reset writes 0, then reads back the flags the ECU still has.
    QCOMPARE(m_link.calls, (QStringList{writeOf(TFormDiagnosi::FaultFlagsId, 0),
                                        readOf(TFormDiagnosi::FaultFlagsId)}));
    // Flags 1 leaves only the first status red.
    verifyStatuses(*window, {true, false, false});
    QCOMPARE(window->faultFlags(), 1);
    // The refusal beeps once.
    QCOMPARE(m_platform.beeps.count(), 1);
}

// ------------------------------------------------------------ focus and closing

void TestDiagnosi::focusedBoxHighlightsItsDescription()
{
    auto window = makeWindow(0, 0);
    showActive(*window);
    // Keeps the window's own palette, so that non-highlighted labels can be compared with it.
    const QPalette plain = window->palette();
    QLabel* first = window->LabelDLambdaGiusto;
    QLabel* second = window->LabelDLambdaMagro;
    // CheckBox1 has focus after showActive, so its description label, LabelDLambdaGiusto, is
    // highlighted.
    QTRY_COMPARE(textColour(first), Platform::Colour::HighlightText);

    // Tab moves to CheckBox2, whose description is LabelDLambdaMagro.
    QTest::keyClick(window->CheckBox1, Qt::Key_Tab);
    QTRY_VERIFY(window->CheckBox2->hasFocus());
    QCOMPARE(textColour(second), Platform::Colour::HighlightText);
    // The highlight paints an ActiveCaption background, which shows only because
    // autoFillBackground is set.
    QCOMPARE(second->palette().color(QPalette::Window), Platform::Colour::ActiveCaption);
    QVERIFY(second->autoFillBackground());
    // The label that lost the highlight goes back to the plain colour, no filled background and
    // the window's font.
    QCOMPARE(textColour(first), plain.color(QPalette::WindowText));
    QVERIFY(!first->autoFillBackground());
    QCOMPARE(first->font(), window->font());
    // The third description was never focused and keeps the plain colour.
    QCOMPARE(textColour(window->LabelDLambdaRicco), plain.color(QPalette::WindowText));

    // Another window taking the activation is no move between controls.
    QWidget other;
    // Activating another window moves the focus out of this window but must leave the highlight on
    // the second label.
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(textColour(second), Platform::Colour::HighlightText);
}

void TestDiagnosi::focusedButtonGrows()
{
    auto window = makeWindow(0, 0);
    showActive(*window);
    // QFontInfo gives the size the font actually resolved to, not the size it asked for.
    const qreal plainPoints = QFontInfo(window->font()).pointSizeF();
    window->ButtonReset->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(window->ButtonReset->hasFocus());
    const qreal grown = QFontInfo(window->ButtonReset->font()).pointSizeF() - plainPoints;
    // The focused button's font is about two points larger; the message prints the measured
    // difference.
    QVERIFY2(grown > 1.5 && grown < 2.5, qPrintable(QString::number(grown)));
    // The unfocused button keeps the window's font.
    QCOMPARE(window->ButtonEsci->font(), window->font());

    // Another window takes the activation and gives it back: the button
    // stays grown, and not twice.
    const QFont focused = window->ButtonReset->font();
    {
        // The other window lives only in this block and is destroyed before this window is
        // activated again.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Losing the activation does not shrink the button.
        QCOMPARE(window->ButtonReset->font(), focused);
    }
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTRY_VERIFY(window->ButtonReset->hasFocus());
    // Getting the activation back does not grow it a second time.
    QCOMPARE(window->ButtonReset->font(), focused);

    // Tab moves the focus to ButtonEsci: ButtonReset shrinks back and ButtonEsci grows.
    QTest::keyClick(window->ButtonReset, Qt::Key_Tab);
    QTRY_VERIFY(window->ButtonEsci->hasFocus());
    QCOMPARE(window->ButtonReset->font(), window->font());
    QVERIFY(QFontInfo(window->ButtonEsci->font()).pointSizeF() > plainPoints + 1.5);
}

void TestDiagnosi::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc on a box") << "esc";
    QTest::newRow("Enter on Esci") << "enter";
    QTest::newRow("click on Esci") << "click";
}

void TestDiagnosi::closing()
{
    QFETCH(QString, how);
    // Mask 5 is nonzero, so that a write on closing would show up in the store check.
    auto window = makeWindow(5, 2);
    showActive(*window);
    m_link.clearCalls();
    // Escape goes to a box; the other two cases press ButtonEsci with Enter or a click.
    if (how == QLatin1String("esc")) {
        QTest::keyClick(window->CheckBox1, Qt::Key_Escape);
    } else if (how == QLatin1String("enter")) {
        window->ButtonEsci->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(window->ButtonEsci->hasFocus());
        QTest::keyClick(window->ButtonEsci, Qt::Key_Return);
    } else {
        QTest::mouseClick(window->ButtonEsci, Qt::LeftButton);
    }
    QTRY_VERIFY(!window->isVisible());
    // All three ways close the window as Rejected.
    QCOMPARE(window->result(), int(QDialog::Rejected));
    // Nothing is written on closing.
    QVERIFY(m_link.callsStartingWith(QStringLiteral("Write")).isEmpty());
    // The store still holds the mask the window opened with.
    QCOMPARE(int(m_store->GetParameter(TFormDiagnosi::EnableMaskId)), 5);
}

QTEST_MAIN(TestDiagnosi)
#include "tst_diagnosi.moc"
