// The level sensor calibration window, driven with real keys and clicks.

#include "TFormSensore.h"

#include "EditorFixture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QtTest>

#include <array>
#include <memory>

namespace {

using Thresholds = std::array<int, TFormSensore::FieldCount>;

// Expected text of the error box that Calculate shows when Edit1 or Edit6 holds no usable value.
// It is compared with the recorded box text exactly, letter for letter.
const QString CalculateNeedsEnds =
    QStringLiteral("Inserire i valori di VUOTO e PIENO per poter calcolare le soglie di scatto");

// Builds a fake live block of LiveBlockSize bytes that carries the sensor reading in byte 1. Every
// other byte holds the filler 0x5A, so the window has to pick byte 1 out of the block.
QByteArray blockWithGasLevel(int reading)
{
    QByteArray block(TFormSensore::LiveBlockSize, '\x5A');
    // char(reading) keeps only the low eight bits, so the tests keep readings within 0..255, where
    // 255 is stored as the byte 0xFF.
    block[1] = char(reading);
    return block;
}

} // namespace

// Registers the six-value array with Qt's metatype system so it can serve as a QTest data column
// read with QFETCH and be compared with QCOMPARE.
Q_DECLARE_METATYPE(Thresholds)

class TestSensore : public QObject, protected EditorFixture
{
    Q_OBJECT

private slots:
    // initTestCase runs once before every test, while init and cleanup run around each test
    // function and each of its data rows.
    void initTestCase();
    void init();
    void cleanup();

    void keptTextsComeFromTheDictionary();
    void calculateButtonSpeaksTheUsersLanguage_data();
    void calculateButtonSpeaksTheUsersLanguage();
    void looksAsDesigned();
    void withoutTheDictionaryTheMessagesHaveTheirWords();

    // These tests cover the live reading in LabelvSens and the calls the window puts on the fake
    // link.
    void presentReadingIsByteOne_data();
    void presentReadingIsByteOne();
    void failedReadShowsNotAvailable();
    void readsOnlyWhileTheEcuIsThere();
    void timerPollsWhileOpen();
    void readsAtOnceWhenShown();
    void writesNothing();

    void thresholdsRoundTrip();
    void calculateFillsTheInnerFields_data();
    void calculateFillsTheInnerFields();
    void calculateNeedsEmptyAndFull_data();
    void calculateNeedsEmptyAndFull();

    void okChecksTheOrder_data();
    void okChecksTheOrder();
    void okRefusesFieldsThatAreNotReadings_data();
    void okRefusesFieldsThatAreNotReadings();

    void typedCharacters_data();
    void typedCharacters();
    void enterAndArrowsMoveTheFocus();
    void enterOnAButtonPressesIt();
    void leavingAField_data();
    void leavingAField();
    void escapeRestoresThenCloses();
    void escapeGivesBackTheEnteredValueWithinRange();
    void escapeOnAButtonCancels();
    void cancelButtonCancels();

private:
    // Builds an unshown window over the fixture's session and loads the given values into its six
    // fields. The default puts 0 in each field.
    std::unique_ptr<TFormSensore> makeWindow(const Thresholds& values = {0, 0, 0, 0, 0, 0});
    // Shows the window and waits until it is active with the focus in Edit1.
    void showActive(TFormSensore& window);
    // Reads the six fields back through the window's own thresholds(), so a check sees what a
    // caller would get after OK.
    static Thresholds thresholdsOf(const TFormSensore& window);
    // Maps index 0..5 to Edit1..Edit6. There is no bounds check, so the index must stay within
    // that range.
    static QLineEdit* field(TFormSensore& window, int index);
};

void TestSensore::initTestCase()
{
    // The dictionary has to load before any window is built, because the captions and kept
    // messages checked below are taken from it.
    QVERIFY(loadDictionary());
}

void TestSensore::init()
{
    // Each test starts from the fixture's reset. The exact message and beep counts asserted below
    // depend on that fresh start.
    reset(true);
}

void TestSensore::cleanup()
{
    // The fixture's answer check runs after every test, including the ones that return early from
    // an accepted branch.
    QVERIFY(verifyAnswers());
}

std::unique_ptr<TFormSensore> TestSensore::makeWindow(const Thresholds& values)
{
    // No parent is given, so the unique_ptr alone owns the window. The session is passed by
    // reference and must outlive the window.
    auto window = std::make_unique<TFormSensore>(nullptr, *m_session);
    // setThresholds reads FieldCount ints from the pointer, and the array type fixes that size.
    window->setThresholds(values.data());
    return window;
}

void TestSensore::showActive(TFormSensore& window)
{
    // The window is activated before any focus check: hasFocus reports false while the window is
    // not the active one.
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus reaches Edit1 through events after activation, hence the polling QTRY_VERIFY. Several
    // tests also rely on Edit1's text being selected on entry.
    QTRY_VERIFY(window.Edit1->hasFocus());
}

Thresholds TestSensore::thresholdsOf(const TFormSensore& window)
{
    Thresholds values{};
    // thresholds() writes all six values into the zero-initialized array.
    window.thresholds(values.data());
    return values;
}

QLineEdit* TestSensore::field(TFormSensore& window, int index)
{
    QLineEdit* const fields[] = {window.Edit1, window.Edit2, window.Edit3,
                                 window.Edit4, window.Edit5, window.Edit6};
    return fields[index];
}

// ------------------------------------------------------------ set-up

// The captions are checked with every other window's; the messages' words
// are the window's own.
void TestSensore::keptTextsComeFromTheDictionary()
{
    // English, so that a translated text differs from the design text.
    m_dictionary->setLanguage(QStringLiteral("English"));
    auto window = makeWindow();
    // The second argument of dictionaryText is the fixture's. The same key and number pairs are
    // used wherever these messages are checked below.
    QCOMPARE(window->keptTexts().value("MessDatoNoValido"), dictionaryText("MessDatoNoValido", 70));
    QCOMPARE(window->keptTexts().value("MessOrdineNoValido"),
             dictionaryText("MessOrdineNoValido", 70));
    QCOMPARE(window->keptTexts().value("MessND"), dictionaryText("MessND", 5));
    // Switches back to Italiano, the language that the remaining tests are written against.
    m_dictionary->setLanguage(QStringLiteral("Italiano"));
}

void TestSensore::calculateButtonSpeaksTheUsersLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Italiano") << "Italiano"
                              << "Calcola valori (sensore ottico)";
    QTest::newRow("English") << "English"
                             << "Calculate values (optical sensor)";
    // fromUtf8 is used because this caption holds a non-ASCII letter. The other rows are plain
    // ASCII literals.
    QTest::newRow("Espanol") << "Espanol" << QString::fromUtf8("Calcular valores (sensor óptico)");
    QTest::newRow("Francais") << "Francais"
                              << "Calculer les valeurs (capteur optique)";
    QTest::newRow("Deutsch") << "Deutsch"
                             << "Werte berechnen (optischer Sensor)";
}

void TestSensore::calculateButtonSpeaksTheUsersLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, caption);
    m_dictionary->setLanguage(language);
    auto window = makeWindow();
    // The button starts hidden, as looksAsDesigned shows, so it is made visible before its caption
    // and width are measured.
    window->setCalculateVisible(true);
    QCOMPARE(window->ButtonCalcola->text(), caption);
    // The caption's pixel width must be strictly below the button's width, so no language's text
    // gets clipped.
    QVERIFY(window->ButtonCalcola->fontMetrics().horizontalAdvance(caption) <
            window->ButtonCalcola->width());
    m_dictionary->setLanguage(QStringLiteral("Italiano"));
}

void TestSensore::looksAsDesigned()
{
    auto window = makeWindow();
    QCOMPARE(window->size(), QSize(536, 340));
    QCOMPARE(window->font().pixelSize(), 13);
    QVERIFY(!window->font().bold());
    QVERIFY(window->LabelvSens->font().bold());
    // Before any read the live label shows "0".
    QCOMPARE(window->LabelvSens->text(), QStringLiteral("0"));
    // Looking the label up by object name returns the same widget as the member, so code that
    // finds it by name reaches the same label.
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("LabelvSens")), window->LabelvSens);
    for (int i = 0; i < TFormSensore::FieldCount; ++i) {
        QLineEdit* edit = field(*window, i);
        QCOMPARE(edit->objectName(), QStringLiteral("Edit%1").arg(i + 1));
        // maxLength 3 caps typing at three digits, which covers 0..255. typedCharacters shows that
        // a fourth digit is dropped without a beep.
        QCOMPARE(edit->maxLength(), 3);
    }
    for (QPushButton* button : {window->ButtonOk, window->ButtonAnnulla, window->ButtonCalcola}) {
        // No button is default or autoDefault, so no default button takes Return.
        // enterAndArrowsMoveTheFocus depends on Return moving the focus instead.
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
    }
    QVERIFY(window->ButtonCalcola->isHidden());
    window->setCalculateVisible(true);
    QVERIFY(!window->ButtonCalcola->isHidden());
    // The poll timer is already running on the unshown window. readsAtOnceWhenShown shows that
    // building the window reads nothing by itself.
    QVERIFY(window->timer()->isActive());
    QCOMPARE(window->timer()->interval(), TFormSensore::TickMilliseconds);
    QCOMPARE(TFormSensore::TickMilliseconds, 2000);
}

// The message and the design texts are checked with every other window's.
void TestSensore::withoutTheDictionaryTheMessagesHaveTheirWords()
{
    // With no dictionary, building the window raises exactly one message box, which is answered
    // Ok. The dictionary is loaded again before the checks so that cleanup and later tests have
    // it.
    m_dictionary.reset();
    m_platform.messages.expect(QMessageBox::Ok);
    auto window = makeWindow();
    QVERIFY(loadDictionary());
    QCOMPARE(m_platform.messages.count(), 1);
    // Even with no dictionary, the kept data message still holds words of its own.
    QVERIFY(!window->keptTexts().value("MessDatoNoValido").isEmpty());
}

// ------------------------------------------------------------ present reading

void TestSensore::presentReadingIsByteOne_data()
{
    QTest::addColumn<int>("reading");
    QTest::newRow("0") << 0;
    QTest::newRow("77") << 77;
    QTest::newRow("255") << 255;
}

void TestSensore::presentReadingIsByteOne()
{
    QFETCH(int, reading);
    auto window = makeWindow();
    // Block 1 gets the reading and block 0 gets reading + 1, so the label can only match if block
    // 1 is read. For 255, block 0 holds 0.
    m_link.liveBlocks[1] = blockWithGasLevel(reading);
    m_link.liveBlocks[0] = blockWithGasLevel(reading + 1);
    // Calls the tick handler directly instead of waiting for the timer.
    window->Timer1Timer();
    QCOMPARE(window->LabelvSens->text(), QString::number(reading));
}

void TestSensore::failedReadShowsNotAvailable()
{
    auto window = makeWindow();
    m_link.liveBlocks[1] = blockWithGasLevel(90);
    window->Timer1Timer();
    QCOMPARE(window->LabelvSens->text(), QStringLiteral("90"));

    // With liveResult false the next read fails. The label then shows the MessND text, neither the
    // old 90 nor 0, and goes back to 90 once reads succeed again.
    m_link.liveResult = false;
    window->Timer1Timer();
    QCOMPARE(window->LabelvSens->text(), dictionaryText("MessND", 5));
    QVERIFY(window->LabelvSens->text() != QStringLiteral("0"));

    m_link.liveResult = true;
    window->Timer1Timer();
    QCOMPARE(window->LabelvSens->text(), QStringLiteral("90"));
}

void TestSensore::readsOnlyWhileTheEcuIsThere()
{
    m_link.liveBlocks[1] = blockWithGasLevel(90);
    auto window = makeWindow();
    window->Timer1Timer();
    QCOMPARE(window->LabelvSens->text(), QStringLiteral("90"));
    // The cable pulled: said at once, and nothing more goes on the line.
    m_link.setConnected(false);
    // QTRY_COMPARE gives the connection notice time to reach the label through the event loop,
    // with no tick from the test.
    QTRY_COMPARE(window->LabelvSens->text(), dictionaryText("MessND", 5));
    // The record is cleared so that only the following tick is checked: a tick while disconnected
    // must send nothing.
    m_link.clearCalls();
    window->Timer1Timer();
    QVERIFY(m_link.calls.isEmpty());
    // Back: read at once, not at the next tick.
    m_link.liveBlocks[1] = blockWithGasLevel(91);
    m_link.setConnected(true);
    QTRY_COMPARE(window->LabelvSens->text(), QStringLiteral("91"));
}

void TestSensore::timerPollsWhileOpen()
{
    m_link.liveBlocks[1] = blockWithGasLevel(123);
    auto window = makeWindow();
    window->timer()->setInterval(10); // the real 2 s would only slow the test
    showActive(*window);
    QTRY_COMPARE(window->LabelvSens->text(), QStringLiteral("123"));
    // The fake link records each call as text, here a read of block 1.
    QVERIFY(m_link.calls.contains(QStringLiteral("ReadLiveBlock(1)")));
}

void TestSensore::readsAtOnceWhenShown()
{
    m_link.liveBlocks[1] = blockWithGasLevel(123);
    auto window = makeWindow();
    // Built but not shown: nothing read yet, so a test keeps the line.
    QVERIFY(m_link.callsStartingWith("ReadLiveBlock").isEmpty());
    QCOMPARE(window->LabelvSens->text(), QStringLiteral("0"));
    // A tick an hour away: only the opening can read.
    window->timer()->setInterval(60 * 60 * 1000);
    window->show();
    // This is a plain QCOMPARE with no waiting, because the read happens inside show() itself, and
    // exactly once.
    QCOMPARE(window->LabelvSens->text(), QStringLiteral("123"));
    QCOMPARE(m_link.callsStartingWith("ReadLiveBlock").size(), 1);
}

void TestSensore::writesNothing()
{
    // Empty is 170 and full is 236, so Calculate has both ends to work from and OK then gets
    // ordered values.
    auto window = makeWindow({170, 0, 0, 0, 0, 236});
    window->setCalculateVisible(true);
    showActive(*window);
    window->Timer1Timer();
    QTest::mouseClick(window->ButtonCalcola, Qt::LeftButton);
    QTest::mouseClick(window->ButtonOk, Qt::LeftButton);
    QCOMPARE(window->result(), int(QDialog::Accepted));
    // The non-empty check keeps the loop below from passing with no calls at all. Every call must
    // be a read of block 1, so neither Calculate nor OK writes anything.
    QVERIFY(!m_link.calls.isEmpty());
    for (const QString& call : std::as_const(m_link.calls))
        QCOMPARE(call, QStringLiteral("ReadLiveBlock(1)"));
}

// ------------------------------------------------------------ values and buttons

void TestSensore::thresholdsRoundTrip()
{
    const Thresholds values = {12, 34, 56, 78, 90, 255};
    auto window = makeWindow(values);
    QCOMPARE(window->Edit1->text(), QStringLiteral("12"));
    QCOMPARE(window->Edit6->text(), QStringLiteral("255"));
    // 255, the top reading, survives the round trip unchanged.
    QCOMPARE(thresholdsOf(*window), values);
}

void TestSensore::calculateFillsTheInnerFields_data()
{
    QTest::addColumn<int>("empty");
    QTest::addColumn<int>("full");
    QTest::addColumn<Thresholds>("expected");
    // The rows keep the first and last fields and fill the inner four. For 170..236, fields 2..4
    // step by 9 (179, 188, 197) and field 5 sits further on at 212. A falling span steps downward
    // the same way, 200 to 176, 152, 128 and 88. A span under 22, such as 20..41, gives step 0, so
    // the inner fields copy the empty value.
    QTest::newRow("rising 170..236") << 170 << 236 << Thresholds{170, 179, 188, 197, 212, 236};
    QTest::newRow("falling 200..20") << 200 << 20 << Thresholds{200, 176, 152, 128, 88, 20};
    QTest::newRow("span below 22: step 0") << 20 << 41 << Thresholds{20, 20, 20, 20, 20, 41};
    QTest::newRow("falling span below 22") << 41 << 20 << Thresholds{41, 41, 41, 41, 41, 20};
    QTest::newRow("both 0") << 0 << 0 << Thresholds{0, 0, 0, 0, 0, 0};
    QTest::newRow("whole range") << 0 << 255 << Thresholds{0, 33, 66, 99, 154, 255};
}

void TestSensore::calculateFillsTheInnerFields()
{
    QFETCH(int, empty);
    QFETCH(int, full);
    QFETCH(Thresholds, expected);
    // Fields 2..5 start as 1..4, so the click must overwrite all four. The window stays open after
    // calculating.
    auto window = makeWindow({empty, 1, 2, 3, 4, full});
    window->setCalculateVisible(true);
    showActive(*window);
    QTest::mouseClick(window->ButtonCalcola, Qt::LeftButton);
    QCOMPARE(thresholdsOf(*window), expected);
    QVERIFY(window->isVisible());
}

void TestSensore::calculateNeedsEmptyAndFull_data()
{
    QTest::addColumn<QString>("empty");
    QTest::addColumn<QString>("full");
    // Each row leaves one end unusable: Edit6 empty, Edit1 empty, Edit1 negative, or Edit6 not a
    // number.
    QTest::newRow("full empty") << "170"
                                << "";
    QTest::newRow("empty empty") << ""
                                 << "236";
    QTest::newRow("negative empty") << "-5"
                                    << "236";
    QTest::newRow("full not a number") << "170"
                                       << "2x";
}

void TestSensore::calculateNeedsEmptyAndFull()
{
    QFETCH(QString, empty);
    QFETCH(QString, full);
    // The inner fields start as 11..44 so the checks below can prove that a refused Calculate
    // rewrites no field, including the ends.
    auto window = makeWindow({0, 11, 22, 33, 44, 0});
    window->Edit1->setText(empty);
    window->Edit6->setText(full);
    window->setCalculateVisible(true);
    showActive(*window);

    // Pressed without leaving Edit1, whose own check would refuse some of
    // these texts first.
    m_platform.messages.expect(QMessageBox::Ok);
    window->ButtonCalcola->click();

    const Platform::MessageBoxRecord box = m_platform.messages.last();
    QCOMPARE(box.text, CalculateNeedsEnds);
    QCOMPARE(box.caption, window->windowTitle());
    // This message gets the Critical icon, as does the order message. The invalid data message
    // uses Warning instead.
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(window->Edit1->text(), empty);
    QCOMPARE(window->Edit2->text(), QStringLiteral("11"));
    QCOMPARE(window->Edit3->text(), QStringLiteral("22"));
    QCOMPARE(window->Edit4->text(), QStringLiteral("33"));
    QCOMPARE(window->Edit5->text(), QStringLiteral("44"));
    QCOMPARE(window->Edit6->text(), full);
    QVERIFY(window->isVisible());
}

void TestSensore::okChecksTheOrder_data()
{
    QTest::addColumn<Thresholds>("values");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("falling");
    // Neighbours may be equal, but all six must run one way. Equal ends with a differing inner
    // value are refused.
    QTest::newRow("rising with equal neighbours")
        << Thresholds{10, 20, 20, 30, 40, 50} << true << false;
    QTest::newRow("rising out of order") << Thresholds{10, 30, 20, 40, 50, 60} << false << false;
    QTest::newRow("falling") << Thresholds{200, 180, 150, 100, 50, 20} << true << true;
    QTest::newRow("falling out of order")
        << Thresholds{200, 180, 190, 100, 50, 20} << false << true;
    QTest::newRow("all equal") << Thresholds{7, 7, 7, 7, 7, 7} << true << false;
    QTest::newRow("equal ends, inner differs") << Thresholds{7, 7, 8, 7, 7, 7} << false << false;
    QTest::newRow("whole range") << Thresholds{0, 0, 100, 200, 255, 255} << true << false;
}

void TestSensore::okChecksTheOrder()
{
    QFETCH(Thresholds, values);
    QFETCH(bool, accepted);
    QFETCH(bool, falling);
    auto window = makeWindow(values);
    showActive(*window);
    // Focus is first moved off Edit1, so the refusal check at the end shows that focus goes back
    // to Edit1 rather than staying where it was.
    QTest::keyClick(window->Edit1, Qt::Key_Down);
    QTRY_VERIFY(window->Edit2->hasFocus());

    // An answer is queued only for rows that expect a box. An accepted row shows none.
    if (!accepted)
        m_platform.messages.expect(QMessageBox::Ok);
    QTest::mouseClick(window->ButtonOk, Qt::LeftButton);

    // falling() is checked before the branch, so it is set whether or not the order passes. Both
    // 200..20 rows report true, and equal ends report false.
    QCOMPARE(window->falling(), falling);
    if (accepted) {
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QCOMPARE(thresholdsOf(*window), values);
        return;
    }
    const Platform::MessageBoxRecord box = m_platform.messages.last();
    QCOMPARE(box.text, dictionaryText("MessOrdineNoValido", 70));
    QCOMPARE(box.caption, window->windowTitle());
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY(window->isVisible());
    QTRY_VERIFY(window->Edit1->hasFocus());
}

void TestSensore::okRefusesFieldsThatAreNotReadings_data()
{
    QTest::addColumn<Thresholds>("values");
    QTest::addColumn<int>("badIndex");
    QTest::addColumn<QString>("badText");
    QTest::addColumn<int>("firstBad");
    // badIndex -1 leaves every field as setThresholds wrote it, so 300 and 256 reach OK as
    // out-of-range readings. In the last row both Edit3 and Edit4 are bad, and firstBad 2 expects
    // the first of them in field order to get the focus.
    QTest::newRow("300 in 1/4") << Thresholds{10, 20, 300, 40, 50, 60} << -1 << "" << 2;
    QTest::newRow("256 in full") << Thresholds{10, 20, 30, 40, 50, 256} << -1 << "" << 5;
    QTest::newRow("empty 3/4") << Thresholds{10, 20, 30, 40, 50, 60} << 4 << "" << 4;
    QTest::newRow("letters in reserve") << Thresholds{10, 20, 30, 40, 50, 60} << 1 << "ab" << 1;
    QTest::newRow("negative, then 999") << Thresholds{10, 20, 30, 999, 50, 60} << 2 << "-1" << 2;
}

void TestSensore::okRefusesFieldsThatAreNotReadings()
{
    QFETCH(Thresholds, values);
    QFETCH(int, badIndex);
    QFETCH(QString, badText);
    QFETCH(int, firstBad);
    auto window = makeWindow(values);
    if (badIndex >= 0)
        field(*window, badIndex)->setText(badText);
    showActive(*window);

    m_platform.messages.expect(QMessageBox::Ok);
    QTest::mouseClick(window->ButtonOk, Qt::LeftButton);

    const Platform::MessageBoxRecord box = m_platform.messages.last();
    QCOMPARE(box.text, dictionaryText("MessDatoNoValido", 70));
    QCOMPARE(box.caption, window->windowTitle());
    // Invalid data gets the Warning icon, unlike the Critical order and Calculate messages.
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY(window->isVisible());
    QTRY_VERIFY(field(*window, firstBad)->hasFocus());
    // The window stays open and no Accepted result is set.
    QVERIFY(window->result() != int(QDialog::Accepted));
}

// ------------------------------------------------------------ keys

void TestSensore::typedCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");
    // Each refused key (letters, minus, comma, dot and space) beeps once and is dropped. A fourth
    // digit is cut by maxLength with no beep.
    QTest::newRow("digits") << "123"
                            << "123" << 0;
    QTest::newRow("a letter") << "a"
                              << "" << 1;
    QTest::newRow("letters among digits") << "1x2"
                                          << "12" << 1;
    QTest::newRow("minus") << "-5"
                           << "5" << 1;
    QTest::newRow("separators and space") << ",. "
                                          << "" << 3;
    QTest::newRow("a fourth digit") << "1234"
                                    << "123" << 0;
}

void TestSensore::typedCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    auto window = makeWindow({40, 50, 60, 70, 80, 90});
    showActive(*window);
    // Edit1 enters with its whole text selected, so the one Backspace clears it before typing.
    QVERIFY(window->Edit1->selectedText() == QStringLiteral("40"));
    QTest::keyClick(window->Edit1, Qt::Key_Backspace);
    QTest::keyClicks(window->Edit1, typed);
    QCOMPARE(window->Edit1->text(), text);
    QCOMPARE(m_platform.beeps.count(), beeps);
}

void TestSensore::enterAndArrowsMoveTheFocus()
{
    auto window = makeWindow({40, 50, 60, 70, 80, 90});
    showActive(*window);
    // Return and keypad Enter both move forward, Down moves forward and Up moves back. A field
    // reached this way has its text selected.
    QTest::keyClick(window->Edit1, Qt::Key_Return);
    QTRY_VERIFY(window->Edit2->hasFocus());
    QTest::keyClick(window->Edit2, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_VERIFY(window->Edit3->hasFocus());
    QTest::keyClick(window->Edit3, Qt::Key_Down);
    QTRY_VERIFY(window->Edit4->hasFocus());
    QTest::keyClick(window->Edit4, Qt::Key_Up);
    QTRY_VERIFY(window->Edit3->hasFocus());
    QCOMPARE(window->Edit3->selectedText(), QStringLiteral("60"));

    window->Edit6->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(window->Edit6->hasFocus());
    QTest::keyClick(window->Edit6, Qt::Key_Return);
    // Enter moves on to OK without pressing it.
    QTRY_VERIFY(window->ButtonOk->hasFocus());
    QVERIFY(window->isVisible());
    // None of these focus moves makes a beep.
    QCOMPARE(m_platform.beeps.count(), 0);
}

void TestSensore::enterOnAButtonPressesIt()
{
    auto window = makeWindow({40, 50, 60, 70, 80, 90});
    showActive(*window);
    window->ButtonOk->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(window->ButtonOk->hasFocus());
    // Return on the focused button presses it even though no button is default. The values 40..90
    // rise, so falling stays false.
    QTest::keyClick(window->ButtonOk, Qt::Key_Return);
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QVERIFY(!window->falling());
}

void TestSensore::leavingAField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    // 256, 300 and an empty field are refused when leaving it, while the bounds 0 and 255 pass.
    QTest::newRow("300") << "300" << true;
    QTest::newRow("256") << "256" << true;
    QTest::newRow("nothing") << "" << true;
    QTest::newRow("255") << "255" << false;
    QTest::newRow("0") << "0" << false;
}

void TestSensore::leavingAField()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    auto window = makeWindow({40, 50, 60, 70, 80, 90});
    showActive(*window);
    QTest::keyClick(window->Edit1, Qt::Key_Down);
    QTRY_VERIFY(window->Edit2->hasFocus());
    // Backspace clears the selected "50" before the new text is typed.
    QTest::keyClick(window->Edit2, Qt::Key_Backspace);
    QTest::keyClicks(window->Edit2, typed);
    QCOMPARE(window->Edit2->text(), typed);

    if (refused)
        m_platform.messages.expect(QMessageBox::Ok);
    // Tab leaves the field, and that is where the check runs.
    QTest::keyClick(window->Edit2, Qt::Key_Tab);

    if (!refused) {
        QTRY_VERIFY(window->Edit3->hasFocus());
        QCOMPARE(window->Edit2->text(), typed);
        QCOMPARE(m_platform.messages.count(), 0);
        return;
    }
    const Platform::MessageBoxRecord box = m_platform.messages.last();
    QCOMPARE(box.text, dictionaryText("MessDatoNoValido", 70));
    QCOMPARE(box.caption, window->windowTitle());
    QCOMPARE(box.icon, QMessageBox::Warning);
    QTRY_VERIFY(window->Edit2->hasFocus());
    // The refused text is replaced by the value the field had on entry and the focus stays in
    // Edit2. Edit3 is untouched and only one box appears.
    QCOMPARE(window->Edit2->text(), QStringLiteral("50"));
    QCOMPARE(window->Edit3->text(), QStringLiteral("60"));
    QCOMPARE(m_platform.messages.count(), 1);
}

void TestSensore::escapeRestoresThenCloses()
{
    auto window = makeWindow({40, 50, 60, 70, 80, 90});
    showActive(*window);
    // End drops the selection, so the typed 7 is appended to make 407 instead of replacing the
    // text.
    QTest::keyClick(window->Edit1, Qt::Key_End);
    QTest::keyClicks(window->Edit1, QStringLiteral("7"));
    QCOMPARE(window->Edit1->text(), QStringLiteral("407"));
    QVERIFY(window->Edit1->isUndoAvailable());

    // The first Escape restores the entry value, selects it again and clears the undo history, and
    // the window stays open. The second Escape, with nothing left to restore, closes the window as
    // Rejected and shows no box.
    QTest::keyClick(window->Edit1, Qt::Key_Escape);
    QCOMPARE(window->Edit1->text(), QStringLiteral("40"));
    QCOMPARE(window->Edit1->selectedText(), QStringLiteral("40"));
    QVERIFY(!window->Edit1->isUndoAvailable());
    QVERIFY(window->isVisible());

    QTest::keyClick(window->Edit1, Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Rejected));
    QCOMPARE(m_platform.messages.count(), 0);
}

void TestSensore::escapeGivesBackTheEnteredValueWithinRange()
{
    // A value above the range from the caller comes back as 255.
    auto window = makeWindow({40, 300, 60, 70, 80, 90});
    showActive(*window);
    QTest::keyClick(window->Edit1, Qt::Key_Down);
    QTRY_VERIFY(window->Edit2->hasFocus());
    // Edit2 enters with its text selected, so the typed 9 replaces it.
    QTest::keyClicks(window->Edit2, QStringLiteral("9"));
    QCOMPARE(window->Edit2->text(), QStringLiteral("9"));
    QTest::keyClick(window->Edit2, Qt::Key_Escape);
    // Escape restores the value entered by the caller, limited to 255.
    QCOMPARE(window->Edit2->text(), QStringLiteral("255"));
    QVERIFY(window->isVisible());
}

void TestSensore::escapeOnAButtonCancels()
{
    auto window = makeWindow({40, 50, 60, 70, 80, 90});
    showActive(*window);
    window->ButtonOk->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(window->ButtonOk->hasFocus());
    // Escape on a focused button cancels straight away.
    QTest::keyClick(window->ButtonOk, Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Rejected));
}

void TestSensore::cancelButtonCancels()
{
    // The values are out of order, yet Cancel closes with no order check and no message box.
    auto window = makeWindow({10, 30, 20, 40, 50, 60});
    showActive(*window);
    QTest::mouseClick(window->ButtonAnnulla, Qt::LeftButton);
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Rejected));
    QCOMPARE(m_platform.messages.count(), 0);
}

// QTEST_MAIN supplies main() and the application object. The moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestSensore)
#include "tst_sensore.moc"
