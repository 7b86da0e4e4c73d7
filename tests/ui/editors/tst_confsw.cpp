// The software configuration window: its pages, signed and element rows,
// the deceleration band list, the captions kept from the design, and its
// option boxes from the key to the wire.
#include "ConfCar.h"
#include "EditorFixture.h"
#include "RowEditor.h"
#include "TFormConfSw.h"
#include "platform/Platform.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest/QTest>

#include <memory>

using W = TFormConfSw;

// Each test opens a TFormConfSw on the fixture's session and drives it with real key and mouse
// events. It then checks three things: the Write calls recorded by the fake link, the beeps
// counted by the fake platform, and the texts the rows show. The store slots a test sets before
// open() decide which boxes start ticked and which rows can be reached.
class TestConfSw : public QObject, protected EditorFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void navigationCrossesPages();
    void typingReplacesAFieldReachedWithTheArrows();
    void refusalIsToldBesideTheFieldInFull_data();
    void refusalIsToldBesideTheFieldInFull();
    void signedRows_data();
    void signedRows();
    void elementRows();
    void idleOptions_data();
    void idleOptions();
    void fixedIdleTpsNeverWritesBelowItsRow();
    void clearingFixedIdleTpsKeepsItsValue();
    void openLoopAndLimitedOpeningRowsRefuseTheirOffValue_data();
    void openLoopAndLimitedOpeningRowsRefuseTheirOffValue();
    void decelerationBandsUseTheSystemSeparator_data();
    void decelerationBandsUseTheSystemSeparator();
    void fullPowerCaptionsAndAdapterHeadingAreTranslated();
    void decelerationTimeRoundsToItsStep();

private:
    std::unique_ptr<TFormConfSw> open(int page = 0);
    void type(QLineEdit* field, const QString& text);
    QStringList writes() const { return m_link.callsStartingWith(QStringLiteral("Write")); }
};

// Runs once before every test, so each window is laid out for the same 800-pixel screen width,
// whatever the machine's screen is.
void TestConfSw::initTestCase()
{
    Platform::setScreenWidthForTesting(800);
}

// Runs before each test: the fixture starts over, and a dictionary that fails to load stops the
// test before its window opens.
void TestConfSw::init()
{
    reset();
    QVERIFY(loadDictionary());
}

// Runs even when a QCOMPARE has returned early from a test. That is why the default locale set by
// decelerationBandsUseTheSystemSeparator is put back here and not at the end of that test. The
// fixture's answers are checked before release().
void TestConfSw::cleanup()
{
    QVERIFY(verifyAnswers());
    release();
    m_dictionary.reset();
    QLocale::setDefault(QLocale::system());
}

// Tag picks the page the window starts on. Waiting for activation lets key clicks reach the
// focused row; a window that never activates only gives a warning. Calls are cleared after the
// window shows, so writes() counts only what the test itself causes.
std::unique_ptr<TFormConfSw> TestConfSw::open(int page)
{
    auto window = std::make_unique<TFormConfSw>(nullptr, *m_session);
    window->Tag = page;
    window->show();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the window did not become active");
    m_link.clearCalls();
    return window;
}

// selectAll() makes the typed text replace the field's whole content instead of going in at the
// caret, and Return then commits it.
void TestConfSw::type(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Home goes to the first reachable row of the first page, whichever page the window opened on.
// Down from the last row of a page, and PageDown, both land on the first row of the next page.
void TestConfSw::navigationCrossesPages()
{
    auto window = open(W::PageAltre);
    RowEditor& editor = window->editor();
    QCOMPARE(editor.arrowRow(), int(W::RowIngrassa));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QCOMPARE(editor.arrowRow(), int(W::RowLambdaMin));
    QCOMPARE(window->pages()->currentIndex(), int(W::PageMinimo));
    // The Bosch hysteresis row is there only for a "mono Bosch" TPS.
    QVERIFY(!editor.control(W::RowIstBosch)->isEnabled());
    editor.moveToRow(W::RowIstMin);
    QTest::keyClick(editor.control(W::RowIstMin), Qt::Key_Down);
    QCOMPARE(editor.arrowRow(), int(W::RowLambdaCrociera));
    QCOMPARE(window->pages()->currentIndex(), int(W::PageCrociera));
    QTest::keyClick(editor.control(W::RowLambdaCrociera), Qt::Key_PageDown);
    QCOMPARE(window->pages()->currentIndex(), int(W::PageMaxPotenza));
    QCOMPARE(editor.arrowRow(), int(W::RowSbanaNormal));
    QVERIFY(writes().isEmpty());
}

// The "-" is taken only at the start of the text: on a field whose caret
// stood after its "0" it was dropped, and +5 reached the ECU.
void TestConfSw::typingReplacesAFieldReachedWithTheArrows()
{
    *m_store->SlotOf(17) = 0;
    // Slot 17 is set to 0 before opening, so the idle entry row shows "0" when the arrows reach
    // it.
    auto window = open();
    RowEditor& editor = window->editor();
    // Six Down presses from the first row reach the idle entry position. The count depends on
    // which rows are reachable, since the Bosch hysteresis row is skipped.
    for (int press = 0; press < 6; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(editor.arrowRow(), int(W::RowPosAttMin));
    QCOMPARE(QApplication::focusWidget(), editor.control(W::RowPosAttMin));
    QCOMPARE(editor.edit(W::RowPosAttMin)->text(), QStringLiteral("0"));
    // No selectAll() here: the field is reached with the arrows alone, so "-5" reaches the ECU
    // only if that arrival makes the typing replace the "0".
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("-5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // 133 is -5 in the signed form these rows use: 128 plus the magnitude, as signedRows shows
    // (-120 is 248).
    QCOMPARE(writes(), QStringList{QStringLiteral("WriteParameter(17,133)")});
    QCOMPARE(editor.edit(W::RowPosAttMin)->text(), QStringLiteral("-5"));
}

void TestConfSw::refusalIsToldBesideTheFieldInFull_data()
{
    // true also makes the link drop its connection on the first call. The notice must then be told
    // in full as well, with no ECU answer behind it.
    QTest::addColumn<bool>("lost");
    QTest::newRow("refused") << false;
    QTest::newRow("no answer, the cable pulled") << true;
}

// The field sits near the window's right edge: the notice keeps clear of the
// value it is about and is read whole, however long its text.
void TestConfSw::refusalIsToldBesideTheFieldInFull()
{
    QFETCH(bool, lost);
    auto window = open();
    RowEditor& editor = window->editor();
    for (int press = 0; press < 7; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(editor.arrowRow(), int(W::RowAttSondaFredda));
    // refuseAll makes every write fail. lastFailure chooses the reason the window is given, and
    // onCall pulls the cable as soon as the window makes its first call.
    m_link.refuseAll = true;
    m_link.lastFailure = lost ? LinkFailureNoAnswer : LinkFailureRefused;
    if (lost)
        m_link.onCall = [this](const QString&) { m_link.connected = false; };
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    const QLabel* notice = editor.hint();
    const QWidget* field = editor.control(W::RowAttSondaFredda);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), editor.notice());
    // The notice starts right of the field's right edge and lies wholly inside its parent.
    QVERIFY(notice->x() > field->x() + field->width());
    QVERIFY(notice->parentWidget()->rect().contains(notice->geometry()));
    // Measured with word wrap at the label's own width and a 1000-pixel height, so the result is
    // the height the whole text needs. Both sides must fit, or part of the text is cut off.
    const QRect needed = notice->fontMetrics().boundingRect(
        QRect(0, 0, notice->contentsRect().width(), 1000), Qt::TextWordWrap, notice->text());
    QVERIFY2(needed.width() <= notice->contentsRect().width() &&
                 needed.height() <= notice->contentsRect().height(),
             qPrintable(notice->text()));
    // After the refusal the field shows the stored 0 again, not the typed 3.
    QCOMPARE(editor.edit(W::RowAttSondaFredda)->text(), QStringLiteral("0"));
}

void TestConfSw::signedRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("beeps");
    // Negative values are written as 128 plus the magnitude and positive ones as typed. -121 is
    // out of range: it gives one beep, writes nothing, and the field goes back to the stored -5.
    QTest::newRow("-5 writes 133") << int(W::RowAttSondaFredda) << 55 << "-5"
                                   << QStringList{"WriteParameter(55,133)"} << "-5" << 0;
    QTest::newRow("12 writes 12") << int(W::RowAttSondaFredda) << 55 << "12"
                                  << QStringList{"WriteParameter(55,12)"} << "12" << 0;
    QTest::newRow("-121 beeps") << int(W::RowAttSondaFredda) << 55 << "-121" << QStringList{}
                                << "-5" << 1;
    QTest::newRow("idle exit -120") << int(W::RowPosAttEscoMin) << 18 << "-120"
                                    << QStringList{"WriteParameter(18,248)"} << "-120" << 0;
}

void TestConfSw::signedRows()
{
    QFETCH(int, row);
    QFETCH(int, id);
    QFETCH(QString, typed);
    QFETCH(QStringList, written);
    QFETCH(QString, shown);
    QFETCH(int, beeps);
    *m_store->SlotOf(55) = 133;
    *m_store->SlotOf(18) = 133;
    auto window = open();
    RowEditor& editor = window->editor();
    QCOMPARE(editor.edit(row)->text(), QStringLiteral("-5"));
    editor.moveToRow(row);
    type(editor.edit(row), typed);
    QCOMPARE(writes(), written);
    QCOMPARE(editor.edit(row)->text(), shown);
    QCOMPARE(m_platform.beeps.count(), beeps);
    Q_UNUSED(id);
}

void TestConfSw::elementRows()
{
    auto window = open();
    RowEditor& editor = window->editor();
    // The expected text comes from the store through the same formatGeneral, so the check follows
    // whatever the default element holds.
    QCOMPARE(editor.edit(W::RowTpsPotenza)->text(),
             Platform::formatGeneral(m_store->GetElement(25, 2)));
    editor.moveToRow(W::RowLambdaMin);
    type(editor.edit(W::RowLambdaMin), QStringLiteral("1"));
    // Element 0 of 27 (its full code 0x211B): one volt is 51 counts.
    QCOMPARE(writes(), QStringList{QStringLiteral("WriteElement(8475,0,51)")});
    // The store takes the written element too, so reading it back gives the volt value and not the
    // 51 counts.
    QCOMPARE(m_store->GetElement(27, 0), 1.0);
}

void TestConfSw::idleOptions_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("tickedText");
    // tickedText is both what the row shows once the box is ticked and the raw value written, as
    // the expected write in idleOptions is built from it.
    QTest::newRow("idle entry") << int(W::RowAttMin) << int(W::RowPosAttMin) << 17 << "0";
    QTest::newRow("idle exit") << int(W::RowAttEscoMin) << int(W::RowPosAttEscoMin) << 18 << "5";
}

void TestConfSw::idleOptions()
{
    QFETCH(int, box);
    QFETCH(int, row);
    QFETCH(int, id);
    QFETCH(QString, tickedText);
    *m_store->SlotOf(id) = 127; // off
    auto window = open();
    RowEditor& editor = window->editor();
    QVERIFY(!editor.isTicked(box));
    QVERIFY(!editor.control(row)->isEnabled());
    editor.moveToRow(box);
    QTest::keyClick(editor.control(box), Qt::Key_Return);
    QVERIFY(editor.isTicked(box));
    QCOMPARE(editor.edit(row)->text(), tickedText);
    QVERIFY(editor.control(row)->isEnabled());
    QCOMPARE(writes(),
             QStringList{QStringLiteral("WriteParameter(%1,%2)").arg(id).arg(tickedText)});
    QTest::keyClick(editor.control(box), Qt::Key_Return);
    QCOMPARE(writes().last(), QStringLiteral("WriteParameter(%1,127)").arg(id));
    QVERIFY(!editor.control(row)->isEnabled());
}

void TestConfSw::fixedIdleTpsNeverWritesBelowItsRow()
{
    // The default element 0 of 25 is 0 V, below the row's 0.1 V.
    auto window = open();
    RowEditor& editor = window->editor();
    QVERIFY(!editor.isTicked(W::RowBloccoTps));
    editor.moveToRow(W::RowBloccoTps);
    QTest::keyClick(editor.control(W::RowBloccoTps), Qt::Key_Return);
    // Ticking raises the 0 V default to the row's 0.1 V minimum, so the element is written before
    // the flag. That makes two writes in all.
    QCOMPARE(editor.edit(W::RowTpsBloccato)->text(), Platform::formatGeneral(0.1));
    // The value first (element 0 of 25, 0.1 V is 5 counts), then the flag.
    QCOMPARE(writes().value(0), QStringLiteral("WriteElement(12569,0,5)"));
    QCOMPARE(writes().size(), 2);
    QVERIFY(m_store->GetParameter(68) != 0);
    // Cleared, the value is written once more before the flag.
    m_link.clearCalls();
    // Clearing writes the shown 0.1 V element again, then parameter 68 goes to 0.
    QTest::keyClick(editor.control(W::RowBloccoTps), Qt::Key_Return);
    QCOMPARE(writes().value(0), QStringLiteral("WriteElement(12569,0,5)"));
    QCOMPARE(m_store->GetParameter(68), 0.0);
}

void TestConfSw::clearingFixedIdleTpsKeepsItsValue()
{
    // A file left the box ticked over 0 V: clearing it must not raise the
    // value to the row's minimum on the way out.
    QCOMPARE(m_store->SetParameter(68, 1), 1);
    m_link.clearCalls();
    auto window = open();
    RowEditor& editor = window->editor();
    QVERIFY(editor.isTicked(W::RowBloccoTps));
    editor.moveToRow(W::RowBloccoTps);
    QTest::keyClick(editor.control(W::RowBloccoTps), Qt::Key_Return);
    QVERIFY(!editor.isTicked(W::RowBloccoTps));
    // The element goes out at 0 counts, unchanged, and the flag follows as the second write.
    QCOMPARE(writes().value(0), QStringLiteral("WriteElement(12569,0,0)"));
    QCOMPARE(writes().size(), 2); // then the flag
    QCOMPARE(m_store->GetParameter(68), 0.0);
    QCOMPARE(m_store->GetElement(25, 0), 0.0);
}

void TestConfSw::openLoopAndLimitedOpeningRowsRefuseTheirOffValue_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("offValue");
    QTest::addColumn<QString>("tickedText");
    // offValue is the row value that means the function is off (0 and 255). tickedText is what the
    // row shows once its box is ticked.
    QTest::newRow("open loop") << int(W::RowOpenLoop) << int(W::RowAttOpenLoop) << "0"
                               << "100";
    QTest::newRow("limited opening") << int(W::RowApTps) << int(W::RowPassiApTps) << "255"
                                     << "25";
}

void TestConfSw::openLoopAndLimitedOpeningRowsRefuseTheirOffValue()
{
    QFETCH(int, box);
    QFETCH(int, row);
    QFETCH(QString, offValue);
    QFETCH(QString, tickedText);
    *m_store->SlotOf(19) = 255;
    *m_store->SlotOf(43) = 0;
    auto window = open();
    RowEditor& editor = window->editor();
    QVERIFY(!editor.isTicked(box));
    editor.moveToRow(box);
    QTest::keyClick(editor.control(box), Qt::Key_Return);
    QCOMPARE(editor.edit(row)->text(), tickedText);
    m_link.clearCalls();
    editor.moveToRow(row);
    // Typing the off value into the row is refused with no write and one beep, and the text goes
    // back to the ticked value. The function can only be turned off through its box.
    type(editor.edit(row), offValue);
    // The box stays ticked, and the ECU keeps the function on.
    QVERIFY(writes().isEmpty());
    QCOMPARE(m_platform.beeps.count(), 1);
    QCOMPARE(editor.edit(row)->text(), tickedText);
}

void TestConfSw::decelerationBandsUseTheSystemSeparator_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("second");
    QTest::newRow("comma") << "it_IT"
                           << "12,5%";
    QTest::newRow("point") << "en_GB"
                           << "12.5%";
}

void TestConfSw::decelerationBandsUseTheSystemSeparator()
{
    QFETCH(QString, language);
    QFETCH(QString, second);
    // The bands are formatted with the default QLocale set here, which cleanup() puts back to the
    // system's.
    QLocale::setDefault(QLocale(language));
    auto window = open(W::PageAltre);
    QComboBox* bands = window->editor().list(W::RowFasciaDec);
    QCOMPARE(bands->count(), 6);
    QCOMPARE(bands->itemText(1), second);
    QCOMPARE(bands->itemText(5), QStringLiteral("0") + QLocale().decimalPoint() + "75%");
    // The selected band's index is the raw value of parameter 70.
    QCOMPARE(bands->currentIndex(), int(m_store->GetParameter(70)));
}

void TestConfSw::fullPowerCaptionsAndAdapterHeadingAreTranslated()
{
    m_dictionary->setLanguage(QStringLiteral("English"));
    auto window = open(W::PageAltre);
    RowEditor& editor = window->editor();
    // Each caption is compared with the dictionary's English text for its key, so a caption left
    // as designed would not match.
    const QList<std::pair<int, const char*>> captions = {
        {W::RowSbanaNormal, "LabelSbanaNormale"},
        {W::RowTpsFascia, "LabelTpsFasciaAppr"},
        {W::RowTPassiApPotenza, "LabelTAperturaPotenza"},
        {W::RowTPassiChPotenza, "LabelTChiusuraPotenza"},
        {W::RowTPassiSgolfa, "LabelTSgolfaPotenza"},
        {W::RowTpsPotenza, "LabelTpsPotenza"},
    };
    for (const auto& [row, key] : captions)
        QCOMPARE(editor.caption(row)->text(), m_dictionary->text(QLatin1String(key)));
    QCOMPARE(window->LabelSoloAdapter->text(),
             m_dictionary->text(QStringLiteral("LabelSoloAdapter")));
    // The heading has a line of its own between the offset row and the two
    // rows it is about.
    const QRect heading = window->LabelSoloAdapter->geometry();
    // The heading must lie below both the offset row's control and its caption, and above both of
    // the deceleration band row's, so it overlaps neither row.
    QVERIFY(heading.top() > editor.control(W::RowOffsetLambda)->geometry().bottom());
    QVERIFY(heading.top() > editor.caption(W::RowOffsetLambda)->geometry().bottom());
    QVERIFY(heading.bottom() < editor.control(W::RowFasciaDec)->geometry().top());
    QVERIFY(heading.bottom() < editor.caption(W::RowFasciaDec)->geometry().top());
}

void TestConfSw::decelerationTimeRoundsToItsStep()
{
    auto window = open(W::PageAltre);
    RowEditor& editor = window->editor();
    editor.moveToRow(W::RowTempoDec);
    // 100 is shown as 160, and 4960 is kept as typed. Each Enter writes once, which gives the two
    // writes counted below.
    type(editor.edit(W::RowTempoDec), QStringLiteral("100"));
    QCOMPARE(editor.edit(W::RowTempoDec)->text(), QStringLiteral("160"));
    type(editor.edit(W::RowTempoDec), QStringLiteral("4960"));
    QCOMPARE(editor.edit(W::RowTempoDec)->text(), QStringLiteral("4960"));
    QCOMPARE(writes().size(), 2);
}

// QTEST_MAIN builds a full QApplication here, unlike the GUI-less tool test, because these tests
// show windows and send them key and mouse events.
QTEST_MAIN(TestConfSw)
#include "tst_confsw.moc"
