// The editors' rules for typed numbers: rounding to a step, which
// characters may be typed, the range hint, and what the ECU can hold.
#include "ConfCar.h"
#include "EditorRules.h"
#include "FakeLink.h"

#include <QtTest>

#include <cmath>
#include <limits>

using EditorRules::Ties;

// Registers Ties with Qt's meta-type system so that it can be a QTest data column and be read back
// by QFETCH in roundToStep.
Q_DECLARE_METATYPE(EditorRules::Ties)

class TestEditorRules : public QObject
{
    Q_OBJECT
private slots:
    void roundToStep_data();
    void roundToStep();
    void acceptsCharacter_data();
    void acceptsCharacter();
    void typedCharacter_data();
    void typedCharacter();
    void hintText_data();
    void hintText();
    void canHold_data();
    void canHold();
};

// Each row rounds value to the nearest multiple of step, and ties only decides exact halfway
// cases. For example, 250 / 100 is 2.5 steps, so Up gives 300 and Down gives 200. 240 is 2.4 steps
// and goes to 200 either way.
void TestEditorRules::roundToStep_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("step");
    QTest::addColumn<Ties>("ties");
    QTest::addColumn<double>("expected");
    QTest::newRow("250 / 100 tie up") << 250.0 << 100.0 << Ties::Up << 300.0;
    QTest::newRow("250 / 100 tie down") << 250.0 << 100.0 << Ties::Down << 200.0;
    QTest::newRow("240 / 100") << 240.0 << 100.0 << Ties::Up << 200.0;
    QTest::newRow("3900 / 100") << 3900.0 << 100.0 << Ties::Down << 3900.0;
    QTest::newRow("1.234 / 0.01") << 1.234 << 0.01 << Ties::Up << 1.23;
    QTest::newRow("1.236 / 0.01") << 1.236 << 0.01 << Ties::Up << 1.24;
    // 0.31 / 0.02 is 15.5 steps, which is a tie, so Up takes 16 steps and gives 0.32.
    QTest::newRow("0.31 / 0.02") << 0.31 << 0.02 << Ties::Up << 0.32;
    // 100 / 160 is 0.625 of a step, which is nearer one step than none, so the result is 160 even
    // though that is above the typed value.
    QTest::newRow("100 / 160") << 100.0 << 160.0 << Ties::Up << 160.0;
    QTest::newRow("1050 / 50 on the grid") << 1050.0 << 50.0 << Ties::Up << 1050.0;
    QTest::newRow("-5 / 1") << -5.0 << 1.0 << Ties::Up << -5.0;
    // For negative values, Up means toward positive infinity. -2.5 lies halfway between -3 and -2,
    // so Up gives -2 and Down gives -3.
    QTest::newRow("-2.5 / 1 tie up") << -2.5 << 1.0 << Ties::Up << -2.0;
    QTest::newRow("-2.5 / 1 tie down") << -2.5 << 1.0 << Ties::Down << -3.0;
    QTest::newRow("7 / 5") << 7.0 << 5.0 << Ties::Up << 5.0;
    // A zero step has no grid, so the value comes back unchanged rather than being divided by
    // zero.
    QTest::newRow("zero step leaves the value") << 7.3 << 0.0 << Ties::Up << 7.3;
    // 1e308 / 0.01 is past every double: the value is far off any grid.
    QTest::newRow("quotient past a double leaves the value") << 1e308 << 0.01 << Ties::Up << 1e308;
}

void TestEditorRules::roundToStep()
{
    QFETCH(double, value);
    QFETCH(double, step);
    QFETCH(Ties, ties);
    QFETCH(double, expected);
    // QCOMPARE on doubles is fuzzy, so a step count multiplied back by a fractional step such as
    // 0.01 need not match bit for bit.
    QCOMPARE(EditorRules::roundToStep(value, step, ties), expected);
}

// Each row describes the field before the keystroke: its text, the selected span the character
// would replace, and whether negatives are allowed. The last column says whether the character is
// let in. The separator passed to acceptsCharacter is always ','.
void TestEditorRules::acceptsCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<bool>("negativeAllowed");
    QTest::addColumn<bool>("accepted");
    const QChar comma(QLatin1Char(','));
    const QChar minus(QLatin1Char('-'));
    QTest::newRow("digit") << "12" << 2 << 0 << QChar(QLatin1Char('7')) << false << true;
    QTest::newRow("backspace") << "12" << 2 << 0 << QChar(QLatin1Char('\b')) << false << true;
    QTest::newRow("letter") << "12" << 2 << 0 << QChar(QLatin1Char('a')) << false << false;
    // '.' is refused because the separator under test is ','. typedCharacter is the step that
    // turns a point key into the separator.
    QTest::newRow("point is not the separator")
        << "12" << 2 << 0 << QChar(QLatin1Char('.')) << false << false;
    QTest::newRow("first separator") << "12" << 2 << 0 << comma << false << true;
    // With the caret after "1,2" and nothing selected, the text already has a separator, so a
    // second one is refused.
    QTest::newRow("second separator") << "1,2" << 3 << 0 << comma << false << false;
    // Selection start 1 with length 1 covers the existing ','. The keystroke replaces it, so the
    // text still has one separator and the character is accepted.
    QTest::newRow("second separator over the first") << "1,2" << 1 << 1 << comma << false << true;
    QTest::newRow("minus where no negative") << "5" << 0 << 0 << minus << false << false;
    QTest::newRow("minus at the start") << "5" << 0 << 0 << minus << true << true;
    // A minus is accepted only at position 0, and only when negativeAllowed is true, as the rows
    // before this one show.
    QTest::newRow("minus later") << "5" << 1 << 0 << minus << true << false;
    QTest::newRow("second minus") << "-5" << 0 << 0 << minus << true << false;
    // Selecting all of "-5" means the old minus is replaced, so a new minus at position 0 is
    // accepted.
    QTest::newRow("minus over the first") << "-5" << 0 << 2 << minus << true << true;
    // Enter is neither a digit, separator, minus nor backspace, so it is refused even where a
    // minus would be allowed.
    QTest::newRow("enter") << "5" << 1 << 0 << QChar(QLatin1Char('\r')) << true << false;
}

void TestEditorRules::acceptsCharacter()
{
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(QChar, typed);
    QFETCH(bool, negativeAllowed);
    QFETCH(bool, accepted);
    const EditorRules::FieldState field{text, selectionStart, selectionLength};
    QCOMPARE(EditorRules::acceptsCharacter(typed, field, QLatin1Char(','), negativeAllowed),
             accepted);
}

// Each row gives the key's character, whether it came from the numeric keypad, and the system's
// decimal separator. The last column is the character the editor should insert.
void TestEditorRules::typedCharacter_data()
{
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QChar>("result");
    const QChar point(QLatin1Char('.'));
    const QChar comma(QLatin1Char(','));
    // On a comma system, a point from the main keyboard becomes the comma, just as the keypad's
    // point does.
    QTest::newRow("point, comma system") << point << false << comma << comma;
    QTest::newRow("keypad point, comma system") << point << true << comma << comma;
    // The keypad's separator key yields the system separator, whichever of ',' or '.' it reports.
    QTest::newRow("keypad comma, point system") << comma << true << point << point;
    QTest::newRow("point, point system") << point << false << point << point;
    // The main keyboard's comma is a character of its own on a point system.
    QTest::newRow("comma, point system") << comma << false << point << comma;
    // Digits and minus pass through unchanged, whatever the keypad flag or separator.
    QTest::newRow("digit") << QChar(QLatin1Char('7')) << true << comma << QChar(QLatin1Char('7'));
    QTest::newRow("minus") << QChar(QLatin1Char('-')) << false << comma << QChar(QLatin1Char('-'));
}

void TestEditorRules::typedCharacter()
{
    QFETCH(QChar, typed);
    QFETCH(bool, keypad);
    QFETCH(QChar, separator);
    QFETCH(QChar, result);
    QCOMPARE(EditorRules::typedCharacter(typed, keypad, separator), result);
}

// Expected hints start and end with a space and put the bounds in parentheses separated by "; ".
// Numbers use the locale's decimal separator, and whole numbers have no fraction digits.
void TestEditorRules::hintText_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    QTest::newRow("speed") << 0.0 << 4000.0 << "rpm"
                           << "it_IT"
                           << " (0; 4000 rpm) ";
    QTest::newRow("seconds, comma") << 0.0 << 5.0 << "s"
                                    << "it_IT"
                                    << " (0; 5 s) ";
    QTest::newRow("volts, comma") << 0.1 << 4.9 << "V"
                                  << "it_IT"
                                  << " (0,1; 4,9 V) ";
    QTest::newRow("volts, point") << 0.1 << 4.9 << "V"
                                  << "en_GB"
                                  << " (0.1; 4.9 V) ";
    // With an empty unit, the space before it is dropped too, so the parenthesis closes straight
    // after the maximum.
    QTest::newRow("no unit") << -120.0 << 120.0 << ""
                             << "it_IT"
                             << " (-120; 120) ";
}

void TestEditorRules::hintText()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(QString, unit);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    // The locale is built from the language name, so the same bounds give "0,1" under it_IT and
    // "0.1" under en_GB.
    QCOMPARE(EditorRules::hintText(minimum, maximum, unit, QLocale(language)), expected);
}

// Each row names a setting by id and gives an array index, or -1 for a single value. It also gives
// a shown value and whether the ECU can hold it. The row names say which kind of setting each id
// is.
void TestEditorRules::canHold_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("shown");
    QTest::addColumn<bool>("held");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // A value outside the row's shown range can still be held. 4100 passes for the speed, and so
    // does 200, below the 500 under which speed counts as off.
    QTest::newRow("speed over the row's range") << 56 << -1 << 4100.0 << true;
    QTest::newRow("speed below 500 is off") << 56 << -1 << 200.0 << true;
    QTest::newRow("seconds in a byte") << 54 << -1 << 5.1 << true;
    // The limits follow the stored size named in each row. Seconds pass at 5.1 and fail at 5.2;
    // steps pass at 255 and fail at 256 and at -1.
    QTest::newRow("seconds past a byte") << 54 << -1 << 5.2 << false;
    QTest::newRow("open-loop delay past a byte") << 51 << -1 << 1280.0 << false;
    QTest::newRow("steps 255") << 31 << -1 << 255.0 << true;
    QTest::newRow("steps 256") << 31 << -1 << 256.0 << false;
    QTest::newRow("negative steps") << 31 << -1 << -1.0 << false;
    QTest::newRow("volts 5") << 28 << -1 << 5.0 << true;
    QTest::newRow("volts 5.1") << 28 << -1 << 5.1 << false;
    QTest::newRow("tristate time in a word") << 7 << -1 << 1310.0 << true;
    QTest::newRow("tristate time past a word") << 7 << -1 << 1311.0 << false;
    QTest::newRow("temperature on the curve") << 58 << -1 << 40.0 << true;
    QTest::newRow("temperature off the curve") << 58 << -1 << 200.0 << false;
    // A choice setting holds only values in its list, so 7 is refused.
    QTest::newRow("choice outside its list") << 2 << -1 << 7.0 << false;
    // NaN and infinity are refused even for a setting whose ordinary values are held.
    QTest::newRow("not a number") << 31 << -1 << nan << false;
    QTest::newRow("infinite") << 31 << -1 << infinity << false;
    // Index 1 lies inside array 25 and index 3 does not, so the same value 4 is held only at index
    // 1.
    QTest::newRow("element") << 25 << 1 << 4.0 << true;
    QTest::newRow("element past its array") << 25 << 3 << 4.0 << false;
    // The read-only identifier still reports that it can hold 0.
    QTest::newRow("read-only identifier") << 53 << -1 << 0.0 << true;
}

void TestEditorRules::canHold()
{
    QFETCH(int, id);
    QFETCH(int, index);
    QFETCH(double, shown);
    QFETCH(bool, held);
    // FakeLink records the calls made on it. The final check requires CanHold to answer from the
    // store alone, with no traffic over the link.
    FakeLink link;
    ConfCar store(QStringLiteral("default.vkt"), &link);
    QCOMPARE(store.CanHold(id, index, shown), held);
    QVERIFY(link.calls.isEmpty());
}

// QTEST_APPLESS_MAIN runs the tests with no application object, so these rules must work without
// QApplication or an event loop.
QTEST_APPLESS_MAIN(TestEditorRules)
#include "tst_editorrules.moc"
