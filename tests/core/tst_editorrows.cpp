// The rows of the configuration windows as data: every row checked against
// the store it edits, and how a stored value is shown and a typed one taken.
#include "ConfCar.h"
#include "EditorRows.h"
#include "ParameterTable.h"

#include <QMap>
#include <QPair>
#include <QtTest>

using namespace EditorRows;

namespace {

// Stores with every orientation the configuration-dependent ranges know.
struct Orientation
{
    // Shown in the failure messages of bothEndsOfEveryRangeAreTaken to tell the two stores apart.
    const char* name;
    int tpsType;    // raw 3: bit 0 set is a falling TPS
    int sensorType; // raw 59: bit 7 set is a mirrored level sensor
};
// Between them the two entries have each orientation bit both set and clear.
constexpr Orientation Orientations[] = {
    {"rising TPS, plain level", 0, 2},
    {"falling TPS, mirrored level", 1, 129},
};

// Starts from a default store and sets only the two orientation slots, raw 3 and raw 59.
ConfCar storeWith(const Orientation& orientation)
{
    ConfCar store;
    *store.SlotOf(3) = orientation.tpsType;
    *store.SlotOf(59) = orientation.sensorType;
    return store;
}

QString rowName(WindowName name, int row)
{
    // Indexed by int(name), so it needs one entry per WindowName in the enum's order; rowName for
    // the optional window and row 3 gives "optional row 3".
    static const char* const names[] = {"vehicle", "optional", "software"};
    return QStringLiteral("%1 row %2").arg(QLatin1String(names[int(name)])).arg(row);
}

} // namespace

class TestEditorRows : public QObject
{
    Q_OBJECT
private slots:
    void noticeAfterEnter_data();
    void noticeAfterEnter();
    void everyRowFitsItsParameter();
    void oneValueRowPerValue();
    void bothEndsOfEveryRangeAreTaken();
    void shownAsTheEditorsShowIt_data();
    void shownAsTheEditorsShowIt();
    void takenAsTheEditorsTakeIt_data();
    void takenAsTheEditorsTakeIt();
};

void TestEditorRows::everyRowFitsItsParameter()
{
    // Checks, for each row of each window, that its kind, value and list fit each other and the
    // parameter table, then that each option box spans rows of its own window.
    for (WindowName name : AllWindows) {
        const Window& rows = window(name);
        for (int row = 0; row < rows.rowCount; ++row) {
            const Row& entry = rows.rows[row];
            const QByteArray where = rowName(name, row).toUtf8();
            // A Check row has no value and every other kind has one, except that a List may go
            // either way.
            QVERIFY2((entry.kind == RowKind::Check) == (entry.value == nullptr) ||
                         entry.kind == RowKind::List,
                     where);
            // Lists, and only lists, have a positive entry count.
            QVERIFY2((entry.kind == RowKind::List) == (entry.entryCount > 0), where);
            if (!entry.value)
                continue;
            const Value& value = *entry.value;
            QVERIFY2(value.step > 0, where);
            if (entry.kind == RowKind::Edit)
                QVERIFY2(value.minimum < value.maximum, where);
            const ParameterTable::Row& parameter = ParameterTable::row(value.id);
            // A whole-parameter value (index below 0) needs a parameter both writable and
            // readable; an element needs an index inside the parameter's cells.
            QVERIFY2(value.index < 0 ? parameter.writable && parameter.readable
                                     : value.index < parameter.cellCount,
                     where);
            if (entry.kind != RowKind::List)
                continue;
            // A list holds one entry per value the store knows.
            using ParameterTable::Kind;
            // A Choice parameter has choiceCount entries, a deceleration width 6, and any other
            // kind 2.
            const int known = parameter.kind == Kind::Choice              ? parameter.choiceCount
                              : parameter.kind == Kind::DecelerationWidth ? 6
                                                                          : 2;
            QVERIFY2(entry.entryCount == known, where);
        }
        for (int option = 0; option < rows.optionCount; ++option) {
            const OptionBox& box = rows.options[option];
            // An option box starts at its Check row and ends at or after it, inside the window.
            QVERIFY(box.box <= box.lastRow && box.lastRow < rows.rowCount);
            QCOMPARE(rows.rows[box.box].kind, RowKind::Check);
        }
    }
}

void TestEditorRows::oneValueRowPerValue()
{
    // Keyed by (identifier, element index), holding the Value object met for each.
    QMap<QPair<int, int>, const Value*> values;
    for (WindowName name : AllWindows) {
        const Window& rows = window(name);
        for (int row = 0; row < rows.rowCount; ++row) {
            const Value* value = rows.rows[row].value;
            if (!value)
                continue;
            const QPair<int, int> key(value->id, value->index);
            // Two windows that show a value share its presentation.
            QVERIFY2(!values.contains(key) || values[key] == value, qPrintable(rowName(name, row)));
            values[key] = value;
            // valueRowOf must lead back to a row showing the same Value object, never a Check row.
            const Row* found = valueRowOf(value->id, value->index);
            QVERIFY(found && found->value == value && found->kind != RowKind::Check);
        }
    }
    // An option box's identifier without a value row of its own has none.
    QCOMPARE(valueRowOf(67, -1), nullptr);
}

void TestEditorRows::bothEndsOfEveryRangeAreTaken()
{
    // Repeated for both orientations, since rangeOf depends on the store.
    for (const Orientation& orientation : Orientations) {
        const ConfCar store = storeWith(orientation);
        for (WindowName name : AllWindows) {
            const Window& rows = window(name);
            for (int row = 0; row < rows.rowCount; ++row) {
                const Row& entry = rows.rows[row];
                if (entry.kind != RowKind::Edit)
                    continue;
                // An Edit row always has a value, as everyRowFitsItsParameter checks.
                const Value& value = *entry.value;
                const Range range = rangeOf(value, store);
                QVERIFY(range.minimum < range.maximum);
                for (double end : {range.minimum, range.maximum}) {
                    // Both the minimum and the maximum must come back Sent, neither out of range
                    // nor beyond what the ECU holds.
                    const Taken taken = rawFor(value.id, value.index, end, store);
                    QVERIFY2(
                        taken.outcome == Taken::Sent,
                        qPrintable(QStringLiteral("%1, %2: %3")
                                       .arg(rowName(name, row), QLatin1String(orientation.name))
                                       .arg(end)));
                }
            }
        }
    }
}

void TestEditorRows::shownAsTheEditorsShowIt_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("raw");
    QTest::addColumn<double>("shown");
    // 133 is 128 + 5 with the sign bit set, so -5.
    QTest::newRow("sign and magnitude: 133 is -5") << 55 << -1 << 133 << -5.0;
    QTest::newRow("hysteresis in hundredths (one step in both windows)") << 23 << -1 << 100 << 1.97;
    // Raw 21 is shown as 0.42, not rounded to the 0.4 the row's grid would give.
    QTest::newRow("off the 0.1 V grid: as the ECU holds it") << 30 << -1 << 21 << 0.42;
    QTest::newRow("on the 0.1 V grid") << 30 << -1 << 20 << 0.4;
    QTest::newRow("a temperature in whole degrees") << 58 << -1 << 156 << 15.0;
    QTest::newRow("over-rev threshold, not its option box") << 62 << -1 << 16 << 7500.0;
    QTest::newRow("an element") << 25 << 1 << 77 << 1.51;
    // Identifier 57 has no row, so shownValue uses the store's own conversion, raw 5 giving 100.
    QTest::newRow("no row: the store's own steps") << 57 << -1 << 5 << 100.0;
}

void TestEditorRows::shownAsTheEditorsShowIt()
{
    QFETCH(int, id);
    QFETCH(int, index);
    QFETCH(int, raw);
    QFETCH(double, shown);
    ConfCar store;
    *(store.SlotOf(id) + std::max(index, 0)) = raw;
    QCOMPARE(shownValue(id, index, store), shown);
}

void TestEditorRows::takenAsTheEditorsTakeIt_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("typed");
    QTest::addColumn<bool>("limitsOff");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<double>("sent");
    // Typed 1025 goes out as 1050: a value midway between two steps rounds up.
    QTest::newRow("the row's step, ties up") << 48 << 1025.0 << false << int(Taken::Sent) << 1050.0;
    // 100 goes out as 160, the row's step.
    QTest::newRow("a 160 ms step") << 71 << 100.0 << false << int(Taken::Sent) << 160.0;
    // -7 is sent as 128 + 7 = 135.
    QTest::newRow("negative as sign and magnitude")
        << 55 << -7.0 << false << int(Taken::Sent) << 135.0;
    // 9000 is past the over-rev row's maximum, so nothing is sent.
    QTest::newRow("over the over-rev row")
        << 62 << 9000.0 << false << int(Taken::OutOfRange) << 0.0;
    // With limits off the row's range no longer applies: -121 becomes 128 + 121 = 249, while -128
    // needs a magnitude seven bits cannot hold.
    QTest::newRow("limits off") << 17 << -121.0 << true << int(Taken::Sent) << 249.0;
    QTest::newRow("limits off, past seven bits")
        << 17 << -128.0 << true << int(Taken::CannotHold) << 0.0;
    // Too large for the ECU's byte even with limits off.
    QTest::newRow("limits off, past the ECU's byte")
        << 56 << 1000000.0 << true << int(Taken::CannotHold) << 0.0;
}

void TestEditorRows::takenAsTheEditorsTakeIt()
{
    QFETCH(int, id);
    QFETCH(double, typed);
    QFETCH(bool, limitsOff);
    QFETCH(int, outcome);
    QFETCH(double, sent);
    const ConfCar store;
    const Taken taken = rawFor(id, -1, typed, store, limitsOff);
    QCOMPARE(int(taken.outcome), outcome);
    // The sent value is compared only for Sent rows.
    if (outcome == Taken::Sent)
        QCOMPARE(taken.value, sent);
}

// Lets both enums serve as test-data columns and QFETCH types.
Q_DECLARE_METATYPE(EditorRows::Taken::Outcome)
Q_DECLARE_METATYPE(EditorRows::EnterNotice::Kind)

void TestEditorRows::noticeAfterEnter_data()
{
    using Taken = EditorRows::Taken;
    using Notice = EditorRows::EnterNotice;
    QTest::addColumn<Taken::Outcome>("outcome");
    QTest::addColumn<double>("onRowGrid");
    QTest::addColumn<double>("shownAfter");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<Notice::Kind>("kind");
    // No notice when the value shown after entry equals the typed one on the row's grid.
    QTest::newRow("taken as typed") << Taken::Sent << 6000.0 << 6000.0 << false << Notice::None;
    // The store held 5700 where 5600 was typed on the grid, so the notice is HeldAs and carries
    // 5700.
    QTest::newRow("held on a coarser grid")
        << Taken::Sent << 5600.0 << 5700.0 << false << Notice::HeldAs;
    QTest::newRow("hundredths held lower")
        << Taken::Sent << 0.45 << 0.44 << false << Notice::HeldAs;
    // 0.1 + 0.2 differs from 0.3 in its last binary digits, yet counts as equal, so the comparison
    // tolerates that error.
    QTest::newRow("the same in binary") << Taken::Sent << 0.3 << 0.1 + 0.2 << false << Notice::None;
    // A refused entry gets no notice here even when the values differ.
    QTest::newRow("refused: told on its own")
        << Taken::Sent << 5600.0 << 6000.0 << true << Notice::None;
    // Both outcomes that send nothing give an OutOfRange notice, which carries the row's range.
    QTest::newRow("outside the range")
        << Taken::OutOfRange << 0.0 << 6000.0 << false << Notice::OutOfRange;
    QTest::newRow("beyond what the ECU holds")
        << Taken::CannotHold << 0.0 << 6000.0 << false << Notice::OutOfRange;
}

void TestEditorRows::noticeAfterEnter()
{
    QFETCH(EditorRows::Taken::Outcome, outcome);
    QFETCH(double, onRowGrid);
    QFETCH(double, shownAfter);
    QFETCH(bool, refused);
    QFETCH(EditorRows::EnterNotice::Kind, kind);
    EditorRows::Taken taken;
    taken.outcome = outcome;
    taken.onRowGrid = onRowGrid;
    // Only outcome, onRowGrid and range are set; the range's 8000 maximum is what an OutOfRange
    // notice must carry.
    taken.range = {4000, 8000};
    const EditorRows::EnterNotice notice = EditorRows::noticeAfterEnter(taken, shownAfter, refused);
    QCOMPARE(notice.kind, kind);
    if (kind == EditorRows::EnterNotice::HeldAs)
        QCOMPARE(notice.held, shownAfter);
    if (kind == EditorRows::EnterNotice::OutOfRange)
        QCOMPARE(notice.range.maximum, 8000.0);
}

// Only a core application is made: the rows are plain data and need no widgets.
QTEST_GUILESS_MAIN(TestEditorRows)
#include "tst_editorrows.moc"
