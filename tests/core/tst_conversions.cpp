// Raw <-> shown conversions of the parameter store, and the thermistor curve.
#include "ConfCar.h"
#include "FakeLink.h"
#include "Temperature.h"

#include <QtTest>

#include <initializer_list>
#include <limits>

namespace {
// Cells set before a case: pairs of identifier and raw value.
using Setup = QList<QPair<int, int>>;

// Checks how the parameter store turns raw cell values into shown values and back, and checks the
// thermistor curve, through data-driven QtTest cases. Each store case builds a fresh ConfCar from
// default.vkt on a FakeLink marked connected. It seeds cells directly with setCells, then either
// reads a shown value, or sets one and compares the exact call the link recorded with the raw
// value left in the cell. Further cases feed extreme raw cells, or values the cells cannot hold,
// to show that the arithmetic never overflows and that refused values send and store nothing. The
// last two pairs call CountToDegrees and DegreesToCount on their own, without a store.
void setCells(ConfCar& store, const Setup& setup)
{
    // Pairs are written in order, so a later pair for the same identifier wins. The writes go
    // through the pointer SlotOf returns and add nothing to the link's recorded calls, which the
    // cases that expect exactly one recorded call rely on.
    for (const auto& entry : setup)
        *store.SlotOf(entry.first) = entry.second;
}
} // namespace

// QtTest runs each slot named X once for every row that X_data adds, and QFETCH pulls that row's
// columns by name and type.
class TestConversions : public QObject
{
    Q_OBJECT
private slots:
    void shownFromRaw_data();
    void shownFromRaw();
    void rawFromShown_data();
    void rawFromShown();
    void elements_data();
    void elements();
    void anyCellConvertsWithoutOverflow_data();
    void anyCellConvertsWithoutOverflow();
    void valuesTheEcuCannotHoldAreNotSent_data();
    void valuesTheEcuCannotHoldAreNotSent();
    void degreesFromCount_data();
    void degreesFromCount();
    void countFromDegrees_data();
    void countFromDegrees();
};

// Each row gives the identifier read, the cells seeded first and the shown value expected within
// 0.006. Some identifiers read differently depending on another cell, so those rows seed both
// cells.
void TestConversions::shownFromRaw_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<double>("shown");

    // Raw 57 reads 2100 and raw 7 reads 17100, while both raw 0 and raw 255 read 0, so neither end
    // of the byte yields a speed.
    QTest::newRow("rpm 57") << 56 << Setup{{56, 57}} << 2100.0;
    QTest::newRow("rpm 7") << 41 << Setup{{41, 7}} << 17100.0;
    QTest::newRow("rpm 0") << 56 << Setup{{56, 0}} << 0.0;
    QTest::newRow("rpm 255") << 62 << Setup{{62, 255}} << 0.0;
    QTest::newRow("plain") << 31 << Setup{{31, 25}} << 25.0;
    QTest::newRow("x20") << 5 << Setup{{5, 18}} << 360.0;
    QTest::newRow("x20k") << 7 << Setup{{7, 60}} << 1.0;
    QTest::newRow("x0.02") << 54 << Setup{{54, 20}} << 0.4;
    QTest::newRow("x5") << 51 << Setup{{51, 3}} << 15.0;
    QTest::newRow("x20 of 57") << 57 << Setup{{57, 5}} << 100.0;
    // Voltages scale a byte to 5 V: 102 × 5 / 255 = 2.0, and 7 × 5 / 255 ≈ 0.137, which falls
    // inside the 0.006 tolerance of 0.14.
    QTest::newRow("volt 102") << 23 << Setup{{23, 102}} << 2.0;
    QTest::newRow("volt 7") << 24 << Setup{{24, 7}} << 0.14;
    QTest::newRow("volt 255") << 23 << Setup{{23, 255}} << 5.0;
    QTest::newRow("volt 0") << 23 << Setup{{23, 0}} << 0.0;
    QTest::newRow("volt2") << 28 << Setup{{28, 28}} << 0.55;
    // Cell 3 decides how the throttle voltage reads. With 0, raw 255 gives 5.0. With 1, it gives 5
    // × (255 − 255) / 255 = 0.0. With 5, raw 0 gives 5.0, so each nonzero code tried here inverts.
    QTest::newRow("tps straight") << 38 << Setup{{3, 0}, {38, 255}} << 5.0;
    QTest::newRow("tps inverted 255") << 38 << Setup{{3, 1}, {38, 255}} << 0.0;
    QTest::newRow("tps inverted by code 5") << 38 << Setup{{3, 5}, {38, 0}} << 5.0;
    // Cell 59 decides whether cell 66 reads inverted: codes 129 and 131 give 255 − 10 = 245, while
    // codes 4 and 2 leave 10 as it is.
    QTest::newRow("level straight") << 66 << Setup{{59, 4}, {66, 10}} << 10.0;
    QTest::newRow("level inverted by 129") << 66 << Setup{{59, 129}, {66, 10}} << 245.0;
    QTest::newRow("level inverted by 131") << 66 << Setup{{59, 131}, {66, 10}} << 245.0;
    QTest::newRow("level code 2 straight") << 66 << Setup{{59, 2}, {66, 10}} << 10.0;
    // Choice identifiers map a raw byte to a position in a list; the positions do not follow the
    // raw order (51 reads 0, 50 reads 6), and a raw value not in the list reads −1.
    QTest::newRow("choice 2 first") << 2 << Setup{{2, 51}} << 0.0;
    QTest::newRow("choice 2 last") << 2 << Setup{{2, 50}} << 6.0;
    QTest::newRow("choice absent") << 3 << Setup{{3, 9}} << -1.0;
    QTest::newRow("choice 4 0.8-1.6") << 4 << Setup{{4, 16}} << 5.0;
    QTest::newRow("choice 59 195") << 59 << Setup{{59, 195}} << 7.0;
    QTest::newRow("choice 63 low bits") << 63 << Setup{{63, 0xA4}} << 3.0;
    QTest::newRow("choice 63 absent") << 63 << Setup{{63, 0x03}} << -1.0;
    // Identifiers 64, 65 and 67 to 69 each read one bit of cell 1 as 1.0 or 0.0. 0xEF has every
    // bit but bit 4 set and still reads 0 for bit 4.
    QTest::newRow("bit 4 of 1 set") << 64 << Setup{{1, 0x10}} << 1.0;
    QTest::newRow("bit 4 of 1 clear") << 64 << Setup{{1, 0xEF}} << 0.0;
    QTest::newRow("bit 3 of 1") << 65 << Setup{{1, 0x08}} << 1.0;
    QTest::newRow("bit 0 of 1") << 67 << Setup{{1, 0x01}} << 1.0;
    QTest::newRow("bit 2 of 1") << 68 << Setup{{1, 0x04}} << 1.0;
    QTest::newRow("bit 1 of 1") << 69 << Setup{{1, 0x02}} << 1.0;
    // Identifiers 70 and 71 are both read from cell 22, so a single seeded 251 gives a width and a
    // time.
    QTest::newRow("width of 251") << 70 << Setup{{22, 251}} << 1.0;
    QTest::newRow("time of 251") << 71 << Setup{{22, 251}} << 4960.0;
    QTest::newRow("own bit 73") << 73 << Setup{{73, 4}} << 1.0;
    // Temperatures go through the thermistor curve: count 156 reads 14.94 degrees, and count 255
    // reads the −1000 that marks no reading.
    QTest::newRow("temperature 156") << 58 << Setup{{58, 156}} << 14.94;
    QTest::newRow("temperature 255") << 74 << Setup{{74, 255}} << -1000.0;
    // Identifier 1 read as a whole gives the full cell, 0x35 = 53, while its bits are read through
    // the identifiers above.
    QTest::newRow("whole word 1") << 1 << Setup{{1, 0x35}} << 53.0;
    // GetParameter returns 800000 for identifiers with no single readable value: arrays, the one
    // named write-only, a negative identifier and one past the last.
    QTest::newRow("no value 11") << 11 << Setup{} << 800000.0;
    QTest::newRow("array 25") << 25 << Setup{} << 800000.0;
    QTest::newRow("array 60") << 60 << Setup{} << 800000.0;
    QTest::newRow("write only 72") << 72 << Setup{} << 800000.0;
    QTest::newRow("negative") << -3 << Setup{} << 800000.0;
    QTest::newRow("past the end") << 75 << Setup{} << 800000.0;
}

// GetParameter is called a second time only to put the value actually read into the failure
// message.
void TestConversions::shownFromRaw()
{
    QFETCH(int, id);
    QFETCH(Setup, setup);
    QFETCH(double, shown);
    FakeLink link;
    link.connected = true;
    ConfCar store(QStringLiteral("default.vkt"), &link);
    setCells(store, setup);
    QVERIFY2(qAbs(store.GetParameter(id) - shown) < 0.006,
             qPrintable(QString::number(store.GetParameter(id))));
}

// Each row sets a shown value and expects a single WriteParameter call carrying the identifier and
// raw byte sent. It also names the cell (holder) and the raw value that cell keeps afterwards. The
// identifier sent can differ from the one set: 7 sends under 519 and 57 under 54, yet the cell
// read back is the identifier's own.
void TestConversions::rawFromShown_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<double>("shown");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("holder");
    QTest::addColumn<int>("stored");

    // 2100 and 2000 store 57 and 60, while 499 and 0 both store 255, the raw value that reads 0.
    QTest::newRow("rpm 2100") << 56 << Setup{} << 2100.0 << "WriteParameter(56,57)" << 56 << 57;
    QTest::newRow("rpm 2000") << 56 << Setup{} << 2000.0 << "WriteParameter(56,60)" << 56 << 60;
    QTest::newRow("rpm 499") << 56 << Setup{} << 499.0 << "WriteParameter(56,255)" << 56 << 255;
    QTest::newRow("rpm 0") << 62 << Setup{} << 0.0 << "WriteParameter(62,255)" << 62 << 255;
    QTest::newRow("x20") << 5 << Setup{} << 360.0 << "WriteParameter(5,18)" << 5 << 18;
    // Conversion to raw truncates: 379 / 20 = 18.95 stores 18, not 19.
    QTest::newRow("x20 truncates") << 6 << Setup{} << 379.0 << "WriteParameter(6,18)" << 6 << 18;
    QTest::newRow("x20k") << 7 << Setup{} << 1.0 << "WriteParameter(519,50)" << 7 << 50;
    QTest::newRow("x0.02") << 54 << Setup{} << 0.4 << "WriteParameter(54,20)" << 54 << 20;
    QTest::newRow("x20 of 57 code 54")
        << 57 << Setup{} << 100.0 << "WriteParameter(54,5)" << 57 << 5;
    QTest::newRow("x5") << 51 << Setup{} << 15.0 << "WriteParameter(51,3)" << 51 << 3;
    QTest::newRow("volt") << 23 << Setup{} << 2.0 << "WriteParameter(23,102)" << 23 << 102;
    QTest::newRow("volt 5") << 24 << Setup{} << 5.0 << "WriteParameter(24,255)" << 24 << 255;
    // 0.56 × 255 / 5 = 28.56 truncates to 28.
    QTest::newRow("volt2") << 28 << Setup{} << 0.56 << "WriteParameter(28,28)" << 28 << 28;
    QTest::newRow("tps straight") << 38 << Setup{{3, 0}} << 2.0 << "WriteParameter(38,102)" << 38
                                  << 102;
    QTest::newRow("tps inverted") << 38 << Setup{{3, 1}} << 0.0 << "WriteParameter(38,255)" << 38
                                  << 255;
    // The level is sent under identifier 57 but kept in cell 66. With the inverting code 195 in
    // cell 59, shown 245 stores 255 − 245 = 10, the same raw value as a straight 10.
    QTest::newRow("level straight")
        << 66 << Setup{{59, 2}} << 10.0 << "WriteParameter(57,10)" << 66 << 10;
    QTest::newRow("level inverted")
        << 66 << Setup{{59, 195}} << 245.0 << "WriteParameter(57,10)" << 66 << 10;
    // 15 degrees becomes count 156, the same count that reads back as 14.94, so the round trip
    // loses the hundredths.
    QTest::newRow("temperature 15")
        << 58 << Setup{} << 15.0 << "WriteParameter(58,156)" << 58 << 156;
    QTest::newRow("temperature 60 code 68")
        << 74 << Setup{} << 60.0 << "WriteParameter(68,51)" << 74 << 51;
    QTest::newRow("choice") << 2 << Setup{} << 0.0 << "WriteParameter(2,51)" << 2 << 51;
    QTest::newRow("choice truncates") << 4 << Setup{} << 2.9 << "WriteParameter(4,10)" << 4 << 10;
    // Only part of cell 63 is replaced: starting from 0xA1, choosing position 3 stores 0xA4 = 164,
    // keeping the 0xA0 part.
    QTest::newRow("choice 63 keeps high bits")
        << 63 << Setup{{63, 0xA1}} << 3.0 << "WriteParameter(63,164)" << 63 << 0xA4;
    // Bit writes change one bit of cell 1 and send the whole byte: 0x1F with bit 4 cleared is 0x0F
    // = 15, and a shown 0.5 already counts as set.
    QTest::newRow("bit clear") << 64 << Setup{{1, 0x1F}} << 0.0 << "WriteParameter(1,15)" << 1
                               << 0x0F;
    QTest::newRow("bit set by 0.5")
        << 64 << Setup{{1, 0}} << 0.5 << "WriteParameter(1,16)" << 1 << 0x10;
    QTest::newRow("bit 0") << 67 << Setup{{1, 0x20}} << 1.0 << "WriteParameter(1,33)" << 1 << 0x21;
    QTest::newRow("width") << 70 << Setup{{22, 251}} << 3.0 << "WriteParameter(22,253)" << 22
                           << 253;
    QTest::newRow("time 790") << 71 << Setup{{22, 251}} << 790.0 << "WriteParameter(22,35)" << 22
                              << 35;
    QTest::newRow("own bit 73") << 73 << Setup{{73, 0}} << 1.0 << "WriteParameter(66,4)" << 73 << 4;
    // Decimal values that have no exact binary form still give the count
    // they stand for.
    QTest::newRow("x0.02 of 0.30") << 54 << Setup{} << 0.3 << "WriteParameter(54,15)" << 54 << 15;
    // 3.0 V gives 3 × 255 / 5 = 153. Inverted with code 1 in cell 3, the same voltage gives 255 −
    // 153 = 102.
    QTest::newRow("volt 3.00") << 23 << Setup{} << 3.0 << "WriteParameter(23,153)" << 23 << 153;
    QTest::newRow("tps inverted 3.00")
        << 38 << Setup{{3, 1}} << 3.0 << "WriteParameter(38,102)" << 38 << 102;
    // Cell 22 set as a whole takes the shown value unchanged.
    QTest::newRow("whole word 22")
        << 22 << Setup{} << 200.0 << "WriteParameter(22,200)" << 22 << 200;
}

// SetParameter returns 1 on success. The recorded calls must equal exactly the one expected write,
// so any extra traffic through the link fails the case.
void TestConversions::rawFromShown()
{
    QFETCH(int, id);
    QFETCH(Setup, setup);
    QFETCH(double, shown);
    QFETCH(QString, sent);
    QFETCH(int, holder);
    QFETCH(int, stored);
    FakeLink link;
    link.connected = true;
    ConfCar store(QStringLiteral("default.vkt"), &link);
    setCells(store, setup);

    QCOMPARE(store.SetParameter(id, shown), 1);
    QCOMPARE(link.calls, QStringList{sent});
    QCOMPARE(*store.SlotOf(holder), stored);
}

// Array identifiers take an index. WriteElement carries an identifier for the link, the index and
// the raw byte. The raw column is the value expected at that index of the array that starts at
// SlotOf(id).
void TestConversions::elements_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("index");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<double>("shown");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("raw");

    // Array 25 follows the same cell 3 inversion as identifier 38: 4.0 with code 1 gives 4 × 255 /
    // 5 = 204, and the array stores 255 − 204 = 51.
    QTest::newRow("25 straight") << 25 << 1 << Setup{{3, 0}} << 2.0 << "WriteElement(12569,1,102)"
                                 << 102;
    QTest::newRow("25 inverted") << 25 << 0 << Setup{{3, 1}} << 4.0 << "WriteElement(12569,0,51)"
                                 << 51;
    QTest::newRow("27 volt2") << 27 << 0 << Setup{} << 0.56 << "WriteElement(8475,0,28)" << 28;
    QTest::newRow("60 plain") << 60 << 5 << Setup{} << 230.0 << "WriteElement(24892,5,230)" << 230;
    QTest::newRow("61 plain") << 61 << 0 << Setup{} << 7.0 << "WriteElement(24893,0,7)" << 7;
}

// SetElement returns 1.0 on success. Reading back must land within 0.011: 0.56 stores 28, and 28 ×
// 5 / 255 ≈ 0.549 reads back within that bound.
void TestConversions::elements()
{
    QFETCH(int, id);
    QFETCH(int, index);
    QFETCH(Setup, setup);
    QFETCH(double, shown);
    QFETCH(QString, sent);
    QFETCH(int, raw);
    FakeLink link;
    link.connected = true;
    ConfCar store(QStringLiteral("default.vkt"), &link);
    setCells(store, setup);

    QCOMPARE(store.SetElement(id, index, shown), 1.0);
    QCOMPARE(link.calls, QStringList{sent});
    QCOMPARE(store.SlotOf(id)[index], raw);
    QVERIFY(qAbs(store.GetElement(id, index) - shown) < 0.011);
}

void TestConversions::anyCellConvertsWithoutOverflow_data()
{
    // Cells far outside what the ECU stores (set by hand here) still give
    // the value of the formula, computed without overflowing.
    QTest::addColumn<int>("id");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<double>("shown");
    // The extremes of int are used because scaling or inverting them in int would overflow:
    // smallest × 20 = −42949672960 and 255 − smallest = 2147483903 both lie outside int.
    constexpr int largest = std::numeric_limits<int>::max();
    constexpr int smallest = std::numeric_limits<int>::min();
    QTest::newRow("x20k of the largest") << 7 << Setup{{7, largest}} << 42949672.0;
    QTest::newRow("x0.02 of the largest") << 54 << Setup{{54, largest}} << 42949672.94;
    QTest::newRow("x20 of the smallest") << 5 << Setup{{5, smallest}} << -42949672960.0;
    QTest::newRow("x5 of the largest") << 51 << Setup{{51, largest}} << 10737418235.0;
    // Fractions survive at this size: 2147483647 × 5 / 255 ≈ 42107522.49, and the inverted
    // throttle gives (255 + 2147483648) × 5 / 255 ≈ 42107527.51.
    QTest::newRow("volt of the largest") << 23 << Setup{{23, largest}} << 42107522.5;
    QTest::newRow("tps inverted of the smallest")
        << 38 << Setup{{3, 1}, {38, smallest}} << 42107527.51;
    QTest::newRow("level inverted of the smallest")
        << 66 << Setup{{59, 129}, {66, smallest}} << 2147483903.0;
    // Raw −1 reads −120000, while the smallest int reads 0, the same as raw 0.
    QTest::newRow("rpm of -1") << 56 << Setup{{56, -1}} << -120000.0;
    QTest::newRow("rpm of the smallest") << 56 << Setup{{56, smallest}} << 0.0;
    // Cells with no list entry or curve point fall back to their markers: −1000 for a temperature
    // and −1 for a choice or a level sensor. Width and time read −2 and 4960 from these cells.
    QTest::newRow("temperature of the largest") << 58 << Setup{{58, largest}} << -1000.0;
    QTest::newRow("choice of the smallest") << 3 << Setup{{3, smallest}} << -1.0;
    QTest::newRow("level sensor of the largest") << 59 << Setup{{59, largest}} << -1.0;
    QTest::newRow("width of the smallest") << 70 << Setup{{22, smallest}} << -2.0;
    QTest::newRow("time of the largest") << 71 << Setup{{22, largest}} << 4960.0;
}

// The tolerance is relative, 1e-9 of the expected value with 1.0 as its floor. For 42107522.5 it
// allows about 0.042, enough for the row's rounding of 42107522.49.
void TestConversions::anyCellConvertsWithoutOverflow()
{
    QFETCH(int, id);
    QFETCH(Setup, setup);
    QFETCH(double, shown);
    FakeLink link;
    link.connected = true;
    ConfCar store(QStringLiteral("default.vkt"), &link);
    setCells(store, setup);
    const double value = store.GetParameter(id);
    QVERIFY2(qAbs(value - shown) <= 1e-9 * qMax(1.0, qAbs(shown)),
             qPrintable(QString::number(value, 'f', 4)));
}

void TestConversions::valuesTheEcuCannotHoldAreNotSent_data()
{
    // Refused before any arithmetic that could overflow: nothing is sent and
    // nothing is stored.
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("index");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<double>("shown");
    // 1e308 is close to the largest finite double, so scaling it up would reach infinity.
    const double huge = 1e308;
    // An index of −1 picks SetParameter; any other index picks SetElement at that index.
    QTest::newRow("volt2 of 100000") << 28 << -1 << Setup{} << 100000.0;
    QTest::newRow("volt2 of -100000") << 28 << -1 << Setup{} << -100000.0;
    QTest::newRow("volt2 element of 1e308") << 27 << 1 << Setup{} << huge;
    QTest::newRow("tps element of -1e308") << 25 << 0 << Setup{{3, 1}} << -huge;
    QTest::newRow("rpm of 1e308") << 56 << -1 << Setup{} << huge;
    QTest::newRow("rpm past a count of 1") << 56 << -1 << Setup{} << 120001.0;
    QTest::newRow("x20k of 1e12") << 7 << -1 << Setup{} << 1e12;
    QTest::newRow("x0.02 of -1e308") << 54 << -1 << Setup{} << -huge;
    // 2^31 is one past the largest int, and −1 lies below any raw byte.
    QTest::newRow("plain of 2^31") << 31 << -1 << Setup{} << 2147483648.0;
    QTest::newRow("plain of -1") << 31 << -1 << Setup{} << -1.0;
    QTest::newRow("level inverted of 1e300") << 66 << -1 << Setup{{59, 129}} << 1e300;
    QTest::newRow("width of 1e308") << 70 << -1 << Setup{} << huge;
    QTest::newRow("time of -1e308") << 71 << -1 << Setup{} << -huge;
    // −56 is just below the curve's cold end of −55. The store refuses it, even though
    // DegreesToCount on its own clamps −80 to 252.
    QTest::newRow("temperature below the curve") << 58 << -1 << Setup{} << -56.0;
    QTest::newRow("choice of 1e308") << 2 << -1 << Setup{} << huge;
    QTest::newRow("customer code past 999") << 72 << -1 << Setup{} << 1000.0;
    QTest::newRow("bit of infinity")
        << 64 << -1 << Setup{} << std::numeric_limits<double>::infinity();
    QTest::newRow("plain element of NaN")
        << 61 << 2 << Setup{} << std::numeric_limits<double>::quiet_NaN();
}

// The cells are copied before anything runs, so the final comparison proves that no cell changed
// at all. CanHold must refuse the same value that the setter then refuses.
void TestConversions::valuesTheEcuCannotHoldAreNotSent()
{
    QFETCH(int, id);
    QFETCH(int, index);
    QFETCH(Setup, setup);
    QFETCH(double, shown);
    FakeLink link;
    link.connected = true;
    ConfCar store(QStringLiteral("default.vkt"), &link);
    setCells(store, setup);
    const auto before = store.cells();
    QVERIFY(!store.CanHold(id, index, shown));
    // SetParameter reports refusal as 0 and SetElement as 0.0.
    if (index < 0)
        QCOMPARE(store.SetParameter(id, shown), 0);
    else
        QCOMPARE(store.SetElement(id, index, shown), 0.0);
    QVERIFY(link.calls.isEmpty());
    QVERIFY(store.cells() == before);
}

// Counts run opposite to degrees: 51 is near 60 and 252 near −52.7. Count 0 lies past the hot end
// and is extrapolated to about 226.4, while 253 and 254, past the cold end, clamp to exactly −55.
// 255 is the −1000 marker.
void TestConversions::degreesFromCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("degrees");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("156") << 156 << 14.94 << 0.01;
    QTest::newRow("128") << 128 << 24.84 << 0.01;
    QTest::newRow("51") << 51 << 59.93 << 0.01;
    QTest::newRow("252") << 252 << -52.7 << 0.05;
    QTest::newRow("0 extrapolates") << 0 << 226.4 << 0.05;
    QTest::newRow("255 not available") << 255 << -1000.0 << 0.0;
    QTest::newRow("254 clamps to the cold end") << 254 << -55.0 << 0.0;
    QTest::newRow("253 clamps to the cold end") << 253 << -55.0 << 0.0;
}

// The tolerance comes from the row: 0.01 on the curve, 0.05 at its ends, and 0 for the clamped and
// marker values, which must match exactly.
void TestConversions::degreesFromCount()
{
    QFETCH(int, count);
    QFETCH(double, degrees);
    QFETCH(double, tolerance);
    const double result = CountToDegrees(count);
    QVERIFY2(qAbs(result - degrees) <= tolerance, qPrintable(QString::number(result)));
}

// Going back, temperatures land on counts 2 to 252: −55 and anything colder give 252, and 180 and
// anything hotter give 2, so counts 0, 1 and 253 to 255 are never produced.
void TestConversions::countFromDegrees_data()
{
    QTest::addColumn<float>("degrees");
    QTest::addColumn<int>("count");
    QTest::newRow("15") << 15.0f << 156;
    QTest::newRow("25") << 25.0f << 128;
    QTest::newRow("60") << 60.0f << 51;
    QTest::newRow("-55") << -55.0f << 252;
    QTest::newRow("below the curve clamps") << -80.0f << 252;
    QTest::newRow("180 clamps") << 180.0f << 2;
    QTest::newRow("above the curve clamps") << 400.0f << 2;
}

// DegreesToCount takes a float, hence the float column.
void TestConversions::countFromDegrees()
{
    QFETCH(float, degrees);
    QFETCH(int, count);
    QCOMPARE(DegreesToCount(degrees), count);
}

// Creates only a QCoreApplication, since no case needs a window.
QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
