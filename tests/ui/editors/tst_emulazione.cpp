// The lambda emulation editor, driven with real keys and clicks.

#include "TFormEmulazione.h"

#include "EditorFixture.h"
#include "EmulationWave.h"
#include "platform/Colours.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QtTest>

#include <memory>

namespace {

// Start values: 360 ms high and low, no tristate, one wave. The fields show them as "0,36",
// "0,36", "0" and "1", and these are the values the standard button fills in.
const EmulationValues Standard{360, 360, 0, 1};
// Panel1's width in pixels, which looksAsDesigned checks; previewOfFields needs the same width to
// build the expected preview.
constexpr int PreviewWidth = 500;

// Compares all four fields. It is used with describe so that a failing QVERIFY2 prints the values
// the window held.
bool operator==(const EmulationValues& a, const EmulationValues& b)
{
    return a.highMs == b.highMs && a.lowMs == b.lowMs && a.tristateSeconds == b.tristateSeconds &&
           a.waves == b.waves;
}

// For example, Standard prints as "(360 ms, 360 ms, 0 s, 1)".
QString describe(const EmulationValues& values)
{
    return QStringLiteral("(%1 ms, %2 ms, %3 s, %4)")
        .arg(values.highMs)
        .arg(values.lowMs)
        .arg(values.tristateSeconds)
        .arg(values.waves);
}

// Compares only whether the preview can be drawn and its strokes, the two parts the window's
// preview and previewOfFields must share.
bool sameStrokes(const EmulationWave::Preview& a, const EmulationWave::Preview& b)
{
    return a.drawable == b.drawable && a.strokes == b.strokes;
}

// How a test presses OK.
enum class Press
{
    // Alt+O is sent to the focused field, so the focus does not leave it before OK acts.
    AltO,
    // A click on OK takes the focus from the field first.
    Click,
    Enter, // on the focused OK button
};

} // namespace

// Both types become data-table columns, so they are registered with the meta-type system.
Q_DECLARE_METATYPE(EmulationValues)
Q_DECLARE_METATYPE(Press)

class TestEmulazione : public QObject, protected EditorFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void keptTextsComeFromTheDictionary();
    void translatedPanelText();
    void missingTranslationShowsCodeTwo();
    void looksAsDesigned();

    void startValuesFillTheFields_data();
    void startValuesFillTheFields();
    void standardThenOk();

    void typedCharacters_data();
    void typedCharacters();
    void secondSeparator_data();
    void secondSeparator();
    void enterAndArrowsMoveTheFocus();
    void leavingAField_data();
    void leavingAField();
    void escapeRestoresThenCloses_data();
    void escapeRestoresThenCloses();
    void escapeOnAButtonCancels();

    void okWithAnInvalidField_data();
    void okWithAnInvalidField();
    void nothingDefined_data();
    void nothingDefined();

    void previewPanel_data();
    void previewPanel();
    void previewFollowsLeftFields();

private:
    std::unique_ptr<TFormEmulazione> openWindow(const EmulationValues& start = Standard);
    static QLineEdit* field(TFormEmulazione& window, int index);
    // Moves the focus with Down keys, as the user would.
    static void goTo(TFormEmulazione& window, QLineEdit* target);
    // Replaces the focused field's text by typing.
    static void retype(QLineEdit* edit, const QString& text);
    static void paste(QLineEdit* edit, const QString& text);
    static void press(TFormEmulazione& window, Press how);
};

void TestEmulazione::initTestCase()
{
    // An Italian system: the decimal separator is a comma.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // The dictionary is loaded once, after the locale is set.
    QVERIFY(loadDictionary());
}

void TestEmulazione::cleanupTestCase()
{
    // Puts the C locale back, so that the Italian separator does not outlast this test run.
    QLocale::setDefault(QLocale::c());
}

void TestEmulazione::init()
{
    reset();
    // Each test starts in Italian because some tests switch to English or to a language with no
    // translation.
    m_dictionary->setLanguage(QStringLiteral("Italiano"));
}

void TestEmulazione::cleanup()
{
    QVERIFY(verifyAnswers());
}

std::unique_ptr<TFormEmulazione> TestEmulazione::openWindow(const EmulationValues& start)
{
    // The window gets the start values. A null result means it never became active or EditAlto
    // never took focus, and every caller checks for it with QVERIFY.
    auto window = std::make_unique<TFormEmulazione>(nullptr, *m_session, start);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    if (!QTest::qWaitFor([&window] { return window->EditAlto->hasFocus(); }))
        return nullptr;
    return window;
}

QLineEdit* TestEmulazione::field(TFormEmulazione& window, int index)
{
    // Index order is high time, low time, tristate, waves, the same order
    // EmulationWave::Field(index) uses in leavingAField.
    QLineEdit* const fields[] = {window.EditAlto, window.EditBasso, window.EditTristate,
                                 window.EditOnde};
    return fields[index];
}

void TestEmulazione::goTo(TFormEmulazione& window, QLineEdit* target)
{
    // Returns -1 for any widget that is not a field, such as a button; the target is then taken as
    // lying below it, so Down is pressed.
    const auto indexOf = [&window](const QWidget* widget) {
        for (int index = 0; index < 4; ++index) {
            if (field(window, index) == widget)
                return index;
        }
        return -1;
    };
    // Four steps are enough to cross the four fields, and the loop stops as soon as the target has
    // focus.
    for (int step = 0; step < 4 && QApplication::focusWidget() != target; ++step) {
        // Up when the target lies above the focused field, Down otherwise.
        const bool back = indexOf(QApplication::focusWidget()) > indexOf(target);
        QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Up : Qt::Key_Down);
    }
}

void TestEmulazione::retype(QLineEdit* edit, const QString& text)
{
    // Selects all and deletes, then types character by character, so that each key passes through
    // the field's filtering, as typedCharacters checks.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void TestEmulazione::paste(QLineEdit* edit, const QString& text)
{
    // Pasting puts the whole text in at once, so characters that typing would drop, such as "-",
    // reach the field.
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

void TestEmulazione::press(TFormEmulazione& window, Press how)
{
    switch (how) {
    case Press::AltO:
        // Alt+O goes to whatever has focus, which leaves the field focused.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        break;
    case Press::Click:
        QTest::mouseClick(window.ButtonOk, Qt::LeftButton);
        break;
    case Press::Enter:
        // Down moves from field to field until ButtonDefault has focus; Tab then reaches OK, and
        // Return presses it.
        for (int step = 0; step < 4 && !window.ButtonDefault->hasFocus(); ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(window.ButtonDefault, Qt::Key_Tab);
        QVERIFY(window.ButtonOk->hasFocus());
        QTest::keyClick(window.ButtonOk, Qt::Key_Return);
        break;
    }
}

// ---------------------------------------------------------------- looks

// The captions are checked with every other window's; the messages' words
// are the window's own.
void TestEmulazione::keptTextsComeFromTheDictionary()
{
    // The window is built but never shown, since only the kept texts are read.
    TFormEmulazione window(nullptr, *m_session, Standard);
    QCOMPARE(window.keptTexts().value("MessNonDisp"), dictionaryText("MessNonDisp", 70));
    QCOMPARE(window.keptTexts().value("MessEmulIndef"), dictionaryText("MessEmulIndef", 70));
}

void TestEmulazione::translatedPanelText()
{
    m_dictionary->setLanguage(QStringLiteral("English"));
    // 15 ms high and nothing else cannot be drawn, so the panel shows the non-displayable text.
    TFormEmulazione window(nullptr, *m_session, {15, 0, 0, 1});
    // The panel's text when nothing can be drawn is the translated one.
    QVERIFY(window.nonDisplayableShown());
    QCOMPARE(window.Panel1->text(), dictionaryText("MessNonDisp", 70));
}

void TestEmulazione::missingTranslationShowsCodeTwo()
{
    // A language with no translation makes the window show one critical message and keep its
    // design texts.
    m_dictionary->setLanguage(QStringLiteral("Klingon"));
    m_platform.messages.expect(QMessageBox::Ok);
    TFormEmulazione window(nullptr, *m_session, Standard);
    QCOMPARE(m_platform.messages.count(), 1);
    QCOMPARE(m_platform.messages.last().text, databaseProblemMessage(2));
    QCOMPARE(m_platform.messages.last().icon, QMessageBox::Critical);
    // Design texts everywhere.
    QCOMPARE(window.windowTitle(), QStringLiteral("Definizione parametri emulazione sonda Lambda"));
    QCOMPARE(window.LabelTempoAlto->text(), QStringLiteral("Tempo di alto"));
    QCOMPARE(window.ButtonOk->text(), QStringLiteral("&OK"));
}

void TestEmulazione::looksAsDesigned()
{
    auto window = openWindow();
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(536, 365));
    QCOMPARE(window->font().pixelSize(), 13);
    QVERIFY(!window->font().bold());
    QVERIFY(window->LabelAnteprima->font().bold());
    QCOMPARE(window->Panel1->size(), QSize(500, 105));
    // PaintBox1 covers the whole of Panel1.
    QCOMPARE(window->PaintBox1->geometry(), window->Panel1->rect());
    QCOMPARE(window->Panel1->palette().color(QPalette::Window), Platform::Colour::InactiveCaption);
    for (QPushButton* button : {window->ButtonDefault, window->ButtonOk, window->ButtonAnnulla})
        QVERIFY(!button->autoDefault() && !button->isDefault());
    QTRY_VERIFY(window->EditAlto->hasFocus());
}

// ---------------------------------------------------------------- start and standard

void TestEmulazione::startValuesFillTheFields_data()
{
    QTest::addColumn<EmulationValues>("start");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<EmulationValues>("values");

    // In the Italian locale, 360 ms shows as "0,36" seconds.
    QTest::newRow("standard") << Standard << QStringList{"0,36", "0,36", "0", "1"} << Standard;
    // The upper limits: 5100 ms high, 1310 s tristate and 255 waves, with 100 ms low.
    QTest::newRow("limits") << EmulationValues{5100, 100, 1310, 255}
                            << QStringList{"5,1", "0,1", "1310", "255"}
                            << EmulationValues{5100, 100, 1310, 255};
    // Out-of-range values are clamped: 6000 to 5100, -20 to 0, 2000 to 1310 and 300 to 255.
    QTest::newRow("out of range comes into range")
        << EmulationValues{6000, -20, 2000, 300} << QStringList{"5,1", "0", "1310", "255"}
        << EmulationValues{5100, 0, 1310, 255};
    // What comes out is what the ECU holds, in steps of 20 ms.
    QTest::newRow("odd milliseconds")
        << EmulationValues{1234, 20, 7, 0} << QStringList{"1,234", "0,02", "7", "0"}
        << EmulationValues{1240, 20, 7, 0};
}

void TestEmulazione::startValuesFillTheFields()
{
    QFETCH(EmulationValues, start);
    QFETCH(QStringList, texts);
    QFETCH(EmulationValues, values);

    // Built without showing, since only the opening texts and values are read.
    TFormEmulazione window(nullptr, *m_session, start);
    for (int index = 0; index < 4; ++index)
        QCOMPARE(field(window, index)->text(), texts[index]);
    // For the odd-millisecond row, 1234 ms shows "1,234", yet values() gives 1240: 1234 / 20 =
    // 61.7 rounds to 62 steps.
    QVERIFY2(window.values() == values, qPrintable(describe(window.values())));
}

void TestEmulazione::standardThenOk()
{
    auto window = openWindow({1000, 200, 5, 3});
    QVERIFY(window);
    // Alt+S fills in the standard values and sends the focus to OK.
    QTest::keyClick(window->EditAlto, Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(window->ButtonOk->hasFocus());
    for (int index = 0; index < 4; ++index)
        QCOMPARE(field(*window, index)->text(), (QStringList{"0,36", "0,36", "0", "1"}[index]));

    // A regular square wave with 17-pixel half periods.
    const EmulationWave::Preview& preview = window->preview();
    QVERIFY(preview.drawable);
    QCOMPARE(preview.strokes.size(), 1);
    // One stroke of 51 points, the first two 17 pixels apart on the same level.
    QCOMPARE(preview.strokes.first().points.size(), 51);
    QCOMPARE(preview.strokes.first().points[1] - preview.strokes.first().points[0], QPoint(17, 0));
    // A drawable preview leaves the panel's text empty.
    QVERIFY(window->Panel1->text().isEmpty());

    QTest::keyClick(window->ButtonOk, Qt::Key_Return);
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Accepted));
    // The values accepted are exactly Standard, not the 1000, 200, 5, 3 the window opened with.
    QVERIFY2(window->values() == Standard, qPrintable(describe(window->values())));
}

// ---------------------------------------------------------------- typing

void TestEmulazione::typedCharacters_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    // In the time fields letters and signs are dropped, and a point is dropped because the
    // locale's separator is the comma.
    QTest::newRow("letters in the high time") << 0 << "a1b2"
                                              << "12";
    QTest::newRow("signs in the high time") << 0 << "-1+2"
                                            << "12";
    QTest::newRow("a point is not the separator") << 0 << "0.5"
                                                  << "05";
    // Only the first comma is kept in a time field, so "0,5,3" becomes "0,53".
    QTest::newRow("one separator in the high time") << 0 << "0,5,3"
                                                    << "0,53";
    QTest::newRow("separator in the low time") << 1 << "1,25"
                                               << "1,25";
    // The tristate and waves fields take digits only, so every comma is dropped.
    QTest::newRow("no separator in the tristate") << 2 << "2,5"
                                                  << "25";
    QTest::newRow("no separator in the waves") << 3 << "1,0"
                                               << "10";
    QTest::newRow("spaces and letters in the waves") << 3 << "1 x2"
                                                     << "12";
}

void TestEmulazione::typedCharacters()
{
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    auto window = openWindow();
    QVERIFY(window);
    QLineEdit* edit = field(*window, index);
    goTo(*window, edit);
    QVERIFY(edit->hasFocus());
    retype(edit, typed);
    QCOMPARE(edit->text(), shown);
    // Dropped silently.
    QCOMPARE(m_platform.beeps.count(), 0);
}

void TestEmulazione::secondSeparator_data()
{
    QTest::addColumn<int>("selectedLeft"); // characters selected from the end
    QTest::addColumn<QString>("shown");

    // Starting from "0,5": with nothing selected, or only "5" selected, the second comma is
    // dropped; once the selection includes the existing comma, the typed one replaces it.
    QTest::newRow("nothing selected") << 0 << "0,5";
    QTest::newRow("digit after it selected") << 1 << "0,5";
    QTest::newRow("separator selected") << 2 << "0,";
    QTest::newRow("all selected") << 3 << ",";
}

void TestEmulazione::secondSeparator()
{
    QFETCH(int, selectedLeft);
    QFETCH(QString, shown);

    auto window = openWindow();
    QVERIFY(window);
    retype(window->EditAlto, "0,5");
    for (int step = 0; step < selectedLeft; ++step)
        QTest::keyClick(window->EditAlto, Qt::Key_Left, Qt::ShiftModifier);
    // Types a comma over whatever Shift+Left selected.
    QTest::keyClick(window->EditAlto, Qt::Key_Comma);
    QCOMPARE(window->EditAlto->text(), shown);
}

void TestEmulazione::enterAndArrowsMoveTheFocus()
{
    auto window = openWindow();
    QVERIFY(window);
    QTRY_VERIFY(window->EditAlto->hasFocus());
    // Return, keypad Enter and Down move to the next field; Up moves back.
    QTest::keyClick(window->EditAlto, Qt::Key_Return);
    QVERIFY(window->EditBasso->hasFocus());
    QTest::keyClick(window->EditBasso, Qt::Key_Down);
    QVERIFY(window->EditTristate->hasFocus());
    QTest::keyClick(window->EditTristate, Qt::Key_Up);
    QVERIFY(window->EditBasso->hasFocus());
    QTest::keyClick(window->EditBasso, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(window->EditTristate->hasFocus());
    QTest::keyClick(window->EditTristate, Qt::Key_Return);
    QVERIFY(window->EditOnde->hasFocus());
    // Entering a field by keyboard selects its text, so typing replaces it.
    QCOMPARE(window->EditOnde->selectedText(), QStringLiteral("1"));
    // Return in the last field moves on to ButtonDefault.
    QTest::keyClick(window->EditOnde, Qt::Key_Return);
    QVERIFY(window->ButtonDefault->hasFocus());
    // Enter in the fields pressed no button.
    QVERIFY(window->isVisible());
    QCOMPARE(window->EditAlto->text(), QStringLiteral("0,36"));
}

void TestEmulazione::leavingAField_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("leaveKey");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("focusComesBack");

    // Numbers over a limit (6 over 5,1; 5,2; 1311 over 1310; 256 over 255) are put back to the
    // start text, and the focus returns to the field with that text selected.
    QTest::newRow("6 in the high time") << 0 << "6" << int(Qt::Key_Tab) << "0,36" << true;
    QTest::newRow("5,2 in the low time") << 1 << "5,2" << int(Qt::Key_Return) << "0,36" << true;
    QTest::newRow("1311 in the tristate") << 2 << "1311" << int(Qt::Key_Down) << "0" << true;
    QTest::newRow("256 waves") << 3 << "256" << int(Qt::Key_Tab) << "1" << true;
    // Empty text or a lone comma also gets the start text back, but the focus moves on.
    QTest::newRow("empty high time") << 0 << "" << int(Qt::Key_Tab) << "0,36" << false;
    QTest::newRow("empty waves") << 3 << "" << int(Qt::Key_Return) << "1" << false;
    QTest::newRow("lone separator") << 1 << "," << int(Qt::Key_Down) << "0,36" << false;
    QTest::newRow("valid time stays") << 0 << "1,5" << int(Qt::Key_Tab) << "1,5" << false;
    QTest::newRow("limit stays") << 1 << "5,1" << int(Qt::Key_Tab) << "5,1" << false;
    QTest::newRow("valid tristate stays") << 2 << "1310" << int(Qt::Key_Tab) << "1310" << false;
    // The ECU holds the times in steps of 20 ms: a time left shows its step.
    QTest::newRow("0,37 to the nearest step") << 0 << "0,37" << int(Qt::Key_Tab) << "0,38" << false;
    // 369 ms is 18.45 steps, which rounds to 18 steps, 360 ms.
    QTest::newRow("0,369 to the step below")
        << 1 << "0,369" << int(Qt::Key_Down) << "0,36" << false;
    // 10 ms is half a step and rounds up to one step, 20 ms.
    QTest::newRow("0,01 is one step") << 0 << "0,01" << int(Qt::Key_Return) << "0,02" << false;
    // 9 ms is 0.45 of a step and rounds to none.
    QTest::newRow("0,009 is none") << 1 << "0,009" << int(Qt::Key_Tab) << "0" << false;
}

void TestEmulazione::leavingAField()
{
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(int, leaveKey);
    QFETCH(QString, shown);
    QFETCH(bool, focusComesBack);

    auto window = openWindow();
    QVERIFY(window);
    QLineEdit* edit = field(*window, index);
    goTo(*window, edit);
    retype(edit, typed);
    // The data column holds the key as an int, so it is cast back to Qt::Key here.
    QTest::keyClick(edit, Qt::Key(leaveKey));
    QCOMPARE(edit->text(), shown);
    // Leaving the last field moves the focus to ButtonDefault.
    QWidget* next = index < 3 ? static_cast<QWidget*>(field(*window, index + 1))
                              : static_cast<QWidget*>(window->ButtonDefault);
    if (focusComesBack) {
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->selectedText(), shown);
    } else {
        QTRY_VERIFY(next->hasFocus());
    }
    QCOMPARE(m_platform.beeps.count(), 0);
    // The preview shows what the fields hold now.
    double values[4] = {0.36, 0.36, 0, 1};
    // Only the left field differs from Standard; its value is whatever the shown text parses to.
    values[index] = *EmulationWave::validValue(EmulationWave::Field(index), shown);
    const auto expected = EmulationWave::previewOfFields(values[0], values[1], int(values[2]),
                                                         int(values[3]), PreviewWidth);
    // The preview redrawn on leaving must match the preview built from the four current values at
    // the panel's width.
    QVERIFY(sameStrokes(window->preview(), expected));
}

void TestEmulazione::escapeRestoresThenCloses_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("restored");

    QTest::newRow("high time") << 0 << "1,2"
                               << "0,36";
    QTest::newRow("tristate") << 2 << "12"
                              << "0";
    QTest::newRow("emptied waves") << 3 << ""
                                   << "1";
}

void TestEmulazione::escapeRestoresThenCloses()
{
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(QString, restored);

    auto window = openWindow();
    QVERIFY(window);
    QLineEdit* edit = field(*window, index);
    goTo(*window, edit);
    retype(edit, typed);
    // The first Escape puts back the start text, selects it and clears undo, without closing the
    // window.
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(window->isVisible());
    QCOMPARE(edit->text(), restored);
    QCOMPARE(edit->selectedText(), restored);
    QVERIFY(!edit->isUndoAvailable());

    // A second Escape closes the window as Rejected.
    QTest::keyClick(edit, Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Rejected));
}

void TestEmulazione::escapeOnAButtonCancels()
{
    auto window = openWindow();
    QVERIFY(window);
    goTo(*window, window->EditOnde);
    // Return in the last field reaches ButtonDefault, and Escape there cancels too.
    QTest::keyClick(window->EditOnde, Qt::Key_Return);
    QVERIFY(window->ButtonDefault->hasFocus());
    QTest::keyClick(window->ButtonDefault, Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Rejected));
}

// ---------------------------------------------------------------- OK

void TestEmulazione::okWithAnInvalidField_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<Press>("how");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("beeps");

    // Alt+O presses OK without leaving the field: OK itself refuses.
    QTest::newRow("6 typed, Alt+O") << 0 << "6" << false << Press::AltO << "0,36" << false << 1;
    // Every Alt+O row leaves the start text in the field, keeps the focus there and beeps once.
    QTest::newRow("empty, Alt+O") << 1 << "" << false << Press::AltO << "0,36" << false << 1;
    QTest::newRow("minus pasted, Alt+O") << 1 << "-" << true << Press::AltO << "0,36" << false << 1;
    QTest::newRow("negative pasted, Alt+O")
        << 0 << "-0,1" << true << Press::AltO << "0,36" << false << 1;
    QTest::newRow("fraction pasted in the tristate, Alt+O")
        << 2 << "2,5" << true << Press::AltO << "0" << false << 1;
    QTest::newRow("separator pasted in the waves, Alt+O")
        << 3 << "1," << true << Press::AltO << "1" << false << 1;
    QTest::newRow("letters pasted, Alt+O")
        << 3 << "abc" << true << Press::AltO << "1" << false << 1;
    // A click leaves the field first: a wrong number sends the user back to
    // it, a text that is no number just takes the remembered value.
    QTest::newRow("6 typed, click") << 0 << "6" << false << Press::Click << "0,36" << false << 0;
    // A click on a wrong number or a pasted fraction sends the user back to the field with no
    // beep.
    QTest::newRow("fraction pasted in the tristate, click")
        << 2 << "2,5" << true << Press::Click << "0" << false << 0;
    // A lone "-" is no number, so the click leaves it with the remembered 0,36 and OK closes.
    QTest::newRow("minus pasted, click") << 1 << "-" << true << Press::Click << "0,36" << true << 0;
    QTest::newRow("empty, click") << 3 << "" << false << Press::Click << "1" << true << 0;
}

void TestEmulazione::okWithAnInvalidField()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    QFETCH(Press, how);
    QFETCH(QString, shown);
    QFETCH(bool, closes);
    QFETCH(int, beeps);

    auto window = openWindow();
    QVERIFY(window);
    QLineEdit* edit = field(*window, index);
    goTo(*window, edit);
    if (pasted)
        paste(edit, text);
    else
        retype(edit, text);
    // Checks that the bad text really reached the field before OK is pressed.
    QCOMPARE(edit->text(), text);
    press(*window, how);

    if (closes) {
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(window->result(), int(QDialog::Accepted));
    } else {
        // Waits for the beep and the returning focus, which can come after the press.
        QTRY_COMPARE(m_platform.beeps.count(), beeps);
        QTRY_VERIFY(edit->hasFocus());
        QVERIFY(window->isVisible());
        QCOMPARE(edit->selectedText(), shown);
    }
    QCOMPARE(edit->text(), shown);
    QCOMPARE(m_platform.beeps.count(), beeps);
    // Whatever happened, only valid values come out.
    QVERIFY2(window->values() == Standard, qPrintable(describe(window->values())));
}

void TestEmulazione::nothingDefined_data()
{
    QTest::addColumn<EmulationValues>("start");
    QTest::addColumn<QString>("highTyped"); // empty: the high time is left alone
    QTest::addColumn<Press>("how");
    QTest::addColumn<bool>("refused");

    // All three times at zero is refused with the undefined-emulation message, however OK is
    // pressed.
    QTest::newRow("all zero, click") << EmulationValues{0, 0, 0, 1} << "" << Press::Click << true;
    QTest::newRow("all zero, Alt+O") << EmulationValues{0, 0, 0, 1} << "" << Press::AltO << true;
    QTest::newRow("all zero, Enter on OK")
        << EmulationValues{0, 0, 0, 1} << "" << Press::Enter << true;
    // 0,0004 s is under a millisecond.
    QTest::newRow("under a millisecond is nothing")
        << EmulationValues{0, 0, 0, 1} << "0,0004" << Press::AltO << true;
    // A tristate time alone, or a low time alone, is enough to accept.
    QTest::newRow("tristate alone is defined")
        << EmulationValues{0, 0, 5, 1} << "" << Press::Click << false;
    QTest::newRow("low alone is defined")
        << EmulationValues{0, 360, 0, 1} << "" << Press::AltO << false;
    // The ECU holds the times in 20 ms steps: what it would hold decides.
    QTest::newRow("a millisecond is no step")
        << EmulationValues{0, 0, 0, 1} << "0,001" << Press::AltO << true;
    // 9 ms rounds to no step, so it counts as nothing even when OK is clicked.
    QTest::newRow("0,009 is no step, click")
        << EmulationValues{0, 0, 0, 1} << "0,009" << Press::Click << true;
    // 10 ms rounds up to one 20 ms step, so the high time alone is defined.
    QTest::newRow("high alone is defined")
        << EmulationValues{0, 0, 0, 1} << "0,01" << Press::AltO << false;
}

void TestEmulazione::nothingDefined()
{
    QFETCH(EmulationValues, start);
    QFETCH(QString, highTyped);
    QFETCH(Press, how);
    QFETCH(bool, refused);

    auto window = openWindow(start);
    QVERIFY(window);
    if (!highTyped.isEmpty())
        retype(window->EditAlto, highTyped);
    // Moving to the tristate field leaves the high time, which rounds the typed text to its step
    // before OK is pressed.
    goTo(*window, window->EditTristate);
    // The error message is answered with Ok.
    if (refused)
        m_platform.messages.expect(QMessageBox::Ok);
    press(*window, how);

    if (refused) {
        QTRY_COMPARE(m_platform.messages.count(), 1);
        const Platform::MessageBoxRecord box = m_platform.messages.last();
        QCOMPARE(box.text, dictionaryText("MessEmulIndef", 70));
        // The message uses the window's title as its caption.
        QCOMPARE(box.caption, window->windowTitle());
        QCOMPARE(box.icon, QMessageBox::Critical);
        // The field shows what the ECU would have held.
        QCOMPARE(window->EditAlto->text(), QStringLiteral("0"));
        // After the refusal the focus goes back to the high time.
        QTRY_VERIFY(window->EditAlto->hasFocus());
        QVERIFY(window->isVisible());
        QCOMPARE(m_platform.beeps.count(), 0);
    } else {
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QCOMPARE(m_platform.messages.count(), 0);
    }
}

// ---------------------------------------------------------------- preview

void TestEmulazione::previewPanel_data()
{
    QTest::addColumn<EmulationValues>("start");
    QTest::addColumn<bool>("notDrawable");
    QTest::addColumn<int>("strokes");

    QTest::newRow("standard") << Standard << false << 1;
    // 15 ms high with nothing else, or nothing at all, cannot be drawn and gives no strokes.
    QTest::newRow("15 ms high, nothing else") << EmulationValues{15, 0, 0, 1} << true << 0;
    QTest::newRow("nothing at all") << EmulationValues{0, 0, 0, 1} << true << 0;
    // A tristate time alone draws one stroke at its level.
    QTest::newRow("tristate only: its level") << EmulationValues{15, 0, 2, 1} << false << 1;
    QTest::newRow("tristate groups") << EmulationValues{360, 360, 2, 1} << false << 14;
    QTest::newRow("wide waves: two groups") << EmulationValues{5100, 5100, 2, 1} << false << 4;
    QTest::newRow("too wide: centred") << EmulationValues{5100, 5100, 2, 2} << false << 7;
}

void TestEmulazione::previewPanel()
{
    QFETCH(EmulationValues, start);
    QFETCH(bool, notDrawable);
    QFETCH(int, strokes);

    TFormEmulazione window(nullptr, *m_session, start);
    QCOMPARE(window.nonDisplayableShown(), notDrawable);
    QCOMPARE(window.Panel1->text(), notDrawable ? dictionaryText("MessNonDisp", 70) : QString());
    QCOMPARE(window.preview().strokes.size(), strokes);
    // PaintBox1 paints exactly the strokes of the window's preview.
    QCOMPARE(window.PaintBox1->strokes(), window.preview().strokes);
}

void TestEmulazione::previewFollowsLeftFields()
{
    auto window = openWindow({15, 0, 0, 1});
    QVERIFY(window);
    QVERIFY(window->nonDisplayableShown());

    // Typing alone redraws nothing; leaving the field does.
    retype(window->EditAlto, "5,1");
    // Typing 5,1 alone does not redraw: the panel still says nothing can be drawn.
    QVERIFY(window->nonDisplayableShown());
    // Return leaves the high time for the low time; the second Return leaves the low time and
    // redraws.
    QTest::keyClick(window->EditAlto, Qt::Key_Return);
    retype(window->EditBasso, "0,1");
    QTest::keyClick(window->EditBasso, Qt::Key_Return);
    QVERIFY(!window->nonDisplayableShown());
    QVERIFY(window->Panel1->text().isEmpty());
    // With 5,1 s high and 0,1 s low, the preview matches previewOfFields for the same values.
    QVERIFY(sameStrokes(window->preview(),
                        EmulationWave::previewOfFields(5.1, 0.1, 0, 1, PreviewWidth)));

    // Back to nothing drawable: the text returns.
    QTest::keyClick(window->EditTristate, Qt::Key_Up);
    retype(window->EditBasso, "0");
    // Up leaves the low time at 0 and enters the high time.
    QTest::keyClick(window->EditBasso, Qt::Key_Up);
    // A time under half a step is none once left.
    retype(window->EditAlto, "0,009");
    // Leaving 9 ms rounds it to 0, so every time is zero and the preview has no strokes again.
    QTest::keyClick(window->EditAlto, Qt::Key_Return);
    QCOMPARE(window->EditAlto->text(), QStringLiteral("0"));
    QVERIFY(window->nonDisplayableShown());
    QVERIFY(window->preview().strokes.isEmpty());
}

QTEST_MAIN(TestEmulazione)
#include "tst_emulazione.moc"
