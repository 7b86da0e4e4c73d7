// The optional configuration window: its pages, the second kind, and its
// option boxes from the key to the wire and back to the governed rows.
#include "ConfCar.h"
#include "EditorFixture.h"
#include "EditorRules.h"
#include "RowEditor.h"
#include "TFormConfOpt.h"
#include "platform/Platform.h"

#include <QApplication>

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest/QTest>

#include <memory>

using W = TFormConfOpt;

class TestConfOpt : public QObject, protected EditorFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnItsPageWithoutWriting_data();
    void opensOnItsPageWithoutWriting();
    void navigationCrossesPages();
    void pageKeysGoRoundTheVisibleTabs();
    void tabPickedByTheUserStartsOnItsFirstRow();
    void secondKindNeverReachesTheChangeOverPage();
    void anotherEcuUnderTheWindowSetsItsRowsAndPages();
    void closingLeavesTheActivePage();

    void optionBoxEndToEnd_data();
    void optionBoxEndToEnd();
    void refusedOptionShowsTheStore();
    void overRevOnUpToTheRowsMaximum();
    void mirroredLevelAndFallingTps();
    void thresholdRoundsAndRefuses();
    void enterTellsWhatWasNotTaken_data();
    void enterTellsWhatWasNotTaken();
    void valuesOnAndOffTheirGrid_data();
    void valuesOnAndOffTheirGrid();

private:
    std::unique_ptr<TFormConfOpt> open(int page = 0);
    void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QStringList writes() const { return m_link.callsStartingWith(QStringLiteral("Write")); }
};

void TestConfOpt::initTestCase()
{
    Platform::setScreenWidthForTesting(800);
}

void TestConfOpt::init()
{
    reset();
    QVERIFY(loadDictionary());
}

void TestConfOpt::cleanup()
{
    QVERIFY(verifyAnswers());
    release();
    m_dictionary.reset();
}

std::unique_ptr<TFormConfOpt> TestConfOpt::open(int page)
{
    auto window = std::make_unique<TFormConfOpt>(nullptr, *m_session);
    window->Tag = page;
    window->show();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the window did not become active");
    return window;
}

// Keys go to the focused control, as the user's do.
void TestConfOpt::press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(target ? target : QApplication::focusWidget(), key, modifiers);
}

void TestConfOpt::opensOnItsPageWithoutWriting_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("row");
    QTest::newRow("change-over") << int(W::PageCambio) << int(W::RowTCambio);
    QTest::newRow("actuator") << int(W::PageAttuatore) << int(W::RowDefFisso);
    // "mono Bosch" is not the TPS type: the page starts on its second row.
    QTest::newRow("TPS") << int(W::PageTps) << int(W::RowIstMin);
    QTest::newRow("cut-off") << int(W::PageCutOff) << int(W::RowOpCutOff);
}

void TestConfOpt::opensOnItsPageWithoutWriting()
{
    QFETCH(int, page);
    QFETCH(int, row);
    auto window = open(page);
    QCOMPARE(window->pages()->currentIndex(), page);
    QCOMPARE(window->editor().arrowRow(), row);
    QCOMPARE(QApplication::focusWidget(), window->editor().control(row));
    QVERIFY(writes().isEmpty());
    QCOMPARE(window->windowTitle(), m_dictionary->text(QStringLiteral("FinestraConfOpt")));
    QVERIFY(!window->LabelNonConnesso->isVisible());
}

void TestConfOpt::navigationCrossesPages()
{
    auto window = open();
    RowEditor& editor = window->editor();
    // Row 1 is never shown: the step from row 0 lands on the over-rev box.
    press(nullptr, Qt::Key_Down);
    QCOMPARE(editor.arrowRow(), int(W::RowAbilFuoriGiri));
    // The default threshold (10000) has the over-rev option off: its row is
    // skipped as well.
    QVERIFY(!editor.control(W::RowFuoriGiri)->isEnabled());
    press(nullptr, Qt::Key_Down);
    QCOMPARE(editor.arrowRow(), int(W::RowRientro));
    press(nullptr, Qt::Key_Down);
    // Past the last usable row of the page: the next page comes forward.
    QCOMPARE(editor.arrowRow(), int(W::RowDefFisso));
    QCOMPARE(window->pages()->currentIndex(), int(W::PageAttuatore));
    QCOMPARE(editor.arrow()->parentWidget(), window->pages()->currentWidget());
    press(nullptr, Qt::Key_Up);
    QCOMPARE(editor.arrowRow(), int(W::RowRientro));
    QCOMPARE(window->pages()->currentIndex(), int(W::PageCambio));
    // The cut-off is off: its rows are out of reach, the box is the last.
    press(nullptr, Qt::Key_End);
    QCOMPARE(editor.arrowRow(), int(W::RowOpCutOff));
    QCOMPARE(window->pages()->currentIndex(), int(W::PageCutOff));
    press(nullptr, Qt::Key_Home);
    QCOMPARE(editor.arrowRow(), int(W::RowTCambio));
    QVERIFY(writes().isEmpty());
}

void TestConfOpt::pageKeysGoRoundTheVisibleTabs()
{
    auto window = open(W::PageCutOff);
    press(nullptr, Qt::Key_PageDown);
    QCOMPARE(window->pages()->currentIndex(), int(W::PageCambio));
    QCOMPARE(window->editor().arrowRow(), int(W::RowTCambio));
    press(nullptr, Qt::Key_PageUp);
    QCOMPARE(window->pages()->currentIndex(), int(W::PageCutOff));
    press(nullptr, Qt::Key_PageUp);
    QCOMPARE(window->pages()->currentIndex(), int(W::PageTps));
    QCOMPARE(window->editor().arrowRow(), int(W::RowIstMin));
}

void TestConfOpt::tabPickedByTheUserStartsOnItsFirstRow()
{
    auto window = open();
    QTabWidget* tabs = window->pages();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                      tabs->tabBar()->tabRect(W::PageAttuatore).center());
    QCOMPARE(tabs->currentIndex(), int(W::PageAttuatore));
    QCOMPARE(window->editor().arrowRow(), int(W::RowDefFisso));
}

void TestConfOpt::secondKindNeverReachesTheChangeOverPage()
{
    m_store->secondKind = true;
    auto window = open(W::PageCambio);
    QVERIFY(!window->pages()->isTabVisible(W::PageCambio));
    QCOMPARE(window->pages()->currentIndex(), int(W::PageAttuatore));
    RowEditor& editor = window->editor();
    QCOMPARE(editor.arrowRow(), int(W::RowDefFisso));
    press(nullptr, Qt::Key_Up);
    QCOMPARE(editor.arrowRow(), int(W::RowDefFisso));
    press(nullptr, Qt::Key_End);
    press(nullptr, Qt::Key_Home);
    QCOMPARE(editor.arrowRow(), int(W::RowDefFisso));
    press(nullptr, Qt::Key_PageUp);
    press(nullptr, Qt::Key_PageUp);
    press(nullptr, Qt::Key_PageUp);
    QCOMPARE(window->pages()->currentIndex(), int(W::PageAttuatore));
}

// Another ECU read while the window is open (the session tells the store
// replaced): its kind and its TPS decide the pages and rows, both
// ways, as at the first showing.
void TestConfOpt::anotherEcuUnderTheWindowSetsItsRowsAndPages()
{
    *m_store->SlotOf(3) = 1; // not a mono Bosch TPS
    auto window = open(W::PageAttuatore);
    RowEditor& editor = window->editor();
    const auto anotherEcu = [&](bool secondKind, int tpsType) {
        m_store->secondKind = secondKind;
        *m_store->SlotOf(3) = tpsType;
        m_session->notifyStoreReplaced();
        // The window hears it from the event loop.
        QCoreApplication::sendPostedEvents();
    };
    QVERIFY(window->pages()->isTabVisible(W::PageCambio));
    QVERIFY(!editor.control(W::RowIstBosch)->isEnabled());

    anotherEcu(true, 2);
    QVERIFY(!window->pages()->isTabVisible(W::PageCambio));
    QVERIFY(editor.control(W::RowIstBosch)->isEnabled());
    QVERIFY(!editor.isReachable(W::RowTCambio));

    anotherEcu(false, 1);
    QVERIFY(window->pages()->isTabVisible(W::PageCambio));
    QVERIFY(!editor.control(W::RowIstBosch)->isEnabled());
    QVERIFY(editor.isReachable(W::RowTCambio));
    QVERIFY(writes().isEmpty());
}

void TestConfOpt::closingLeavesTheActivePage()
{
    auto window = open(W::PageTps);
    press(nullptr, Qt::Key_PageDown);
    QWidget* focus = QApplication::focusWidget();
    press(focus, Qt::Key_Escape);
    if (window->isVisible())
        press(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(window->Tag, int(W::PageCutOff));
}

// A box ticked with Enter writes, shows its rows with the written values,
// and cleared writes the off value and hides them.
void TestConfOpt::optionBoxEndToEnd_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("tickWrites");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("clearWrites");
    QTest::newRow("over-rev") << int(W::RowAbilFuoriGiri) << QList<int>{W::RowFuoriGiri}
                              << QStringList{"WriteParameter(62,20)"} << QStringList{"6000"}
                              << QStringList{"WriteParameter(62,12)"};
    // A VKT level sensor is mirrored: 243 shown is 12 stored.
    QTest::newRow("low level") << int(W::RowRientro) << QList<int>{W::RowLivello}
                               << QStringList{"WriteParameter(57,12)"} << QStringList{"243"}
                               << QStringList{"WriteParameter(57,0)"};
    QTest::newRow("kick-down") << int(W::RowAffondata)
                               << QList<int>{W::RowPosAffondata, W::RowTpsAffondata}
                               << QStringList{"WriteParameter(38,204)", "WriteParameter(39,100)"}
                               << QStringList{"100", "4"}
                               << QStringList{"WriteParameter(38,255)", "WriteParameter(39,100)"};
    QTest::newRow("cut-off") << int(W::RowOpCutOff) << QList<int>{W::RowGiriCutOff, W::RowPosCutOff}
                             << QStringList{"WriteParameter(41,70)"} << QStringList{"1700", "80"}
                             << QStringList{"WriteParameter(41,12)"};
}

void TestConfOpt::optionBoxEndToEnd()
{
    QFETCH(int, box);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, tickWrites);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, clearWrites);
    *m_store->SlotOf(41) = 12; // cut-off off
    auto window = open();
    RowEditor& editor = window->editor();
    QVERIFY(!editor.isTicked(box));
    for (int row : rows)
        QVERIFY(!editor.control(row)->isEnabled());
    editor.moveToRow(box);
    m_link.clearCalls();

    press(editor.control(box), Qt::Key_Return);
    QVERIFY(editor.isTicked(box));
    QCOMPARE(writes(), tickWrites);
    for (int i = 0; i < rows.size(); ++i) {
        QVERIFY(editor.control(rows[i])->isVisibleTo(window.get()));
        QVERIFY(editor.control(rows[i])->isEnabled());
        QCOMPARE(editor.edit(rows[i])->text(), shown[i]);
    }
    m_link.clearCalls();
    press(editor.control(box), Qt::Key_Return);
    QVERIFY(!editor.isTicked(box));
    QCOMPARE(writes(), clearWrites);
    for (int row : rows)
        QVERIFY(!editor.control(row)->isEnabled());
}

void TestConfOpt::refusedOptionShowsTheStore()
{
    auto window = open();
    RowEditor& editor = window->editor();
    editor.moveToRow(W::RowAbilFuoriGiri);
    m_link.refusedNumbers << 62;
    press(editor.control(W::RowAbilFuoriGiri), Qt::Key_Return);
    QCOMPARE(writes(), QStringList{QStringLiteral("WriteParameter(62,20)")});
    QCOMPARE(m_platform.beeps.count(), 1);
    // The ECU still has the over-rev return off, and so does the window.
    QVERIFY(!editor.isTicked(W::RowAbilFuoriGiri));
    QVERIFY(!editor.control(W::RowFuoriGiri)->isEnabled());
    QCOMPARE(writes().size(), 1); // showing the store again wrote nothing
}

void TestConfOpt::overRevOnUpToTheRowsMaximum()
{
    *m_store->SlotOf(62) = 16; // 7500 rpm
    auto window = open();
    QVERIFY(window->editor().isTicked(W::RowAbilFuoriGiri));
    QCOMPARE(window->editor().edit(W::RowFuoriGiri)->text(), QStringLiteral("7500"));
}

void TestConfOpt::mirroredLevelAndFallingTps()
{
    // A 0-90 Ohm sensor (not mirrored) and a falling TPS.
    QCOMPARE(m_store->SetParameter(59, 1), 1);
    *m_store->SlotOf(3) = 1;
    *m_store->SlotOf(38) = 0; // shows as 5 V when falling: the kick-down is on
    auto window = open();
    RowEditor& editor = window->editor();
    QCOMPARE(editor.hintText(W::RowLivello), QStringLiteral(" (1; 255) "));
    QCOMPARE(editor.hintText(W::RowTpsAffondata),
             EditorRules::hintText(0.1, 5, m_dictionary->text(QStringLiteral("UnitaVolt"))));
    QVERIFY(editor.isTicked(W::RowAffondata));
}

void TestConfOpt::thresholdRoundsAndRefuses()
{
    *m_store->SlotOf(62) = 20; // 6000 rpm: the threshold row is shown
    auto window = open();
    RowEditor& editor = window->editor();
    editor.moveToRow(W::RowFuoriGiri);
    QLineEdit* field = editor.edit(W::RowFuoriGiri);
    m_link.clearCalls();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("4050"));
    press(field, Qt::Key_Return);
    // 4100 is sent: 120000 / 4100 = 29.
    QCOMPARE(writes(), QStringList{QStringLiteral("WriteParameter(62,29)")});
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("3900"));
    press(field, Qt::Key_Return);
    QCOMPARE(m_platform.beeps.count(), 1);
    QCOMPARE(writes().size(), 1);
}

// A workshop PC often has no sound: a number outside the range, and one
// the ECU keeps on a coarser grid than the row's, are told beside the field.
void TestConfOpt::enterTellsWhatWasNotTaken_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");  // after the Enter
    QTest::addColumn<QString>("notice"); // its key, empty for the hint
    QTest::addColumn<QString>("value");  // in place of the notice's %1
    QTest::newRow("over-revving past the range") << int(W::RowFuoriGiri) << "9000"
                                                 << "6000"
                                                 << "MessFuoriLimiti"
                                                 << "(4000; 8000 rpm)";
    QTest::newRow("an engine speed the ECU keeps coarser") << int(W::RowFuoriGiri) << "5550"
                                                           << "5700"
                                                           << "MessTenutoCome"
                                                           << "5700 rpm";
    QTest::newRow("a voltage the ECU keeps coarser") << int(W::RowIstBosch) << "0.45"
                                                     << "0.44"
                                                     << "MessTenutoCome"
                                                     << "0.44 V";
    QTest::newRow("a value the ECU keeps as typed") << int(W::RowFuoriGiri) << "7500"
                                                    << "7500"
                                                    << ""
                                                    << "";
}

void TestConfOpt::enterTellsWhatWasNotTaken()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, notice);
    QFETCH(QString, value);
    QLocale::setDefault(QLocale::c());
    *m_store->SlotOf(62) = 20; // 6000 rpm: the threshold row is shown
    *m_store->SlotOf(3) = 2;   // "mono Bosch": the Bosch hysteresis row is shown
    auto window = open();
    RowEditor& editor = window->editor();
    editor.moveToRow(row);
    QLineEdit* field = editor.edit(row);
    QTest::keyClicks(field, typed);
    press(field, Qt::Key_Return);
    QCOMPARE(field->text(), shown);
    const QString told = notice.isEmpty()
                             ? editor.hintText(row)
                             : m_dictionary->text(notice).replace(QStringLiteral("%1"), value);
    QCOMPARE(editor.notice(), notice.isEmpty() ? QString() : told);
    QCOMPARE(editor.hint()->text(), told);
    QVERIFY(editor.hint()->isVisible());
    QCOMPARE(m_platform.beeps.count(), notice == QLatin1String("MessFuoriLimiti") ? 1 : 0);
    QLocale::setDefault(QLocale::system());
}

void TestConfOpt::valuesOnAndOffTheirGrid_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed"); // empty: Enter on the text as shown
    QTest::addColumn<double>("shown");  // before the Enter
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<double>("after");
    // Hundredths, as the software window shows the same value.
    QTest::newRow("Bosch hysteresis in hundredths")
        << 23 << 100 << int(W::RowIstBosch) << QString() << 1.97
        << QStringList{"WriteParameter(23,100)"} << 1.97;
    // 3.46 V on a 0.1 V row: shown as held, and not moved by an Enter that
    // changed nothing.
    QTest::newRow("off the grid, untouched")
        << 38 << 176 << int(W::RowTpsAffondata) << QString() << 3.46 << QStringList{} << 3.46;
    QTest::newRow("off the grid, typed")
        << 38 << 176 << int(W::RowTpsAffondata) << QStringLiteral("3.46") << 3.46
        << QStringList{"WriteParameter(38,178)"} << 3.5;
}

void TestConfOpt::valuesOnAndOffTheirGrid()
{
    QFETCH(int, id);
    QFETCH(int, raw);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(double, shown);
    QFETCH(QStringList, sent);
    QFETCH(double, after);
    *m_store->SlotOf(3) = 2; // "mono Bosch": the Bosch hysteresis row is shown
    *m_store->SlotOf(id) = raw;
    auto window = open();
    RowEditor& editor = window->editor();
    editor.moveToRow(row);
    QLineEdit* field = editor.edit(row);
    QCOMPARE(field->text(), Platform::formatGeneral(shown));
    m_link.clearCalls();
    if (!typed.isEmpty()) {
        field->selectAll();
        QTest::keyClicks(field, QString(typed).replace('.', Platform::decimalSeparator()));
    }
    press(field, Qt::Key_Return);
    QCOMPARE(writes(), sent);
    QCOMPARE(field->text(), Platform::formatGeneral(after));
    QCOMPARE(m_platform.beeps.count(), 0);
}

QTEST_MAIN(TestConfOpt)
#include "tst_confopt.moc"
