// The live blocks' layout and the arithmetic of what the live view and
// miravo-cli show from them.
#include "ConfCar.h"
#include "FakeLink.h"
#include "LiveDecoding.h"

#include <QtTest>

using namespace LiveDecoding;

namespace {

// Builds one block of BlockSize bytes: the listed bytes first and zeros after them. Rows must list
// no more bytes than BlockSize.
QByteArray block(std::initializer_list<int> bytes)
{
    QByteArray filled(BlockSize, '\0');
    int at = 0;
    for (int byte : bytes)
        filled[at++] = char(byte);
    return filled;
}

// Hands the block to the decoders as unsigned bytes, so counts above 127 read as 128 to 255. The
// pointer is valid only while the array it came from lives.
const unsigned char* bytesOf(const QByteArray& filled)
{
    return reinterpret_cast<const unsigned char*>(filled.constData());
}

} // namespace

class TestLiveDecoding : public QObject
{
    Q_OBJECT

private slots:
    void speedFromPeriod_data();
    void speedFromPeriod();
    void voltageCounts_data();
    void voltageCounts();
    void voltsToHundredths_data();
    void voltsToHundredths();
    void fastBlockDecoding_data();
    void fastBlockDecoding();
    void slowBlockDecoding_data();
    void slowBlockDecoding();

    void idleTpsArithmetic_data();
    void idleTpsArithmetic();
    void idleTpsInTheSlowBlock_data();
    void idleTpsInTheSlowBlock();
    void idleTpsCorrectionFromTheStore_data();
    void idleTpsCorrectionFromTheStore();

    void lambdaCellIndexByProbeType_data();
    void lambdaCellIndexByProbeType();
    void bandClipping_data();
    void bandClipping();
    void offIdleBand_data();
    void offIdleBand();
    void bandGeometry_data();
    void bandGeometry();
    void defaultMarkerTop_data();
    void defaultMarkerTop();
};

// ------------------------------------------------------------ the blocks

void TestLiveDecoding::speedFromPeriod_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("speed");
    // Periods 0 and 255 both mean no signal. The other rows fit 120000 divided by the period,
    // rounded down to a hundred: 7 gives 17142, shown as 17100, and 254 gives 472, shown as 400.
    QTest::newRow("no signal 0") << 0 << 0;
    QTest::newRow("no signal 255") << 255 << 0;
    QTest::newRow("30") << 30 << 4000;
    QTest::newRow("7") << 7 << 17100;
    QTest::newRow("1") << 1 << 120000;
    QTest::newRow("254") << 254 << 400;
}

void TestLiveDecoding::speedFromPeriod()
{
    QFETCH(int, period);
    QFETCH(int, speed);
    QCOMPARE(LiveDecoding::speedFromPeriod(period), speed);
}

void TestLiveDecoding::voltageCounts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("hundredths");
    // A count of 0 to 255 spans 0 to 5 V. The rows fit count times 500 over 255, rounded up: 28
    // gives 54.9, so 55, and 128 gives 250.98, so 251.
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 2;
    QTest::newRow("28") << 28 << 55;
    QTest::newRow("128") << 128 << 251;
    QTest::newRow("255") << 255 << 500;
}

void TestLiveDecoding::voltageCounts()
{
    QFETCH(int, count);
    QFETCH(int, hundredths);
    QCOMPARE(hundredthsOfVolt(count), hundredths);
}

void TestLiveDecoding::voltsToHundredths_data()
{
    QTest::addColumn<double>("volts");
    QTest::addColumn<int>("hundredths");
    QTest::newRow("0") << 0.0 << 0;
    // 0.29 times 100 lands just below 29 in binary floating point, yet the row still wants 29. The
    // thousandth of 1.239 is cut, not rounded.
    QTest::newRow("0.29 keeps its last hundredth") << 0.29 << 29;
    QTest::newRow("0.50") << 0.5 << 50;
    QTest::newRow("a thousandth is dropped") << 1.239 << 123;
    QTest::newRow("4.50") << 4.5 << 450;
}

void TestLiveDecoding::voltsToHundredths()
{
    QFETCH(double, volts);
    QFETCH(int, hundredths);
    QCOMPARE(LiveDecoding::voltsToHundredths(volts), hundredths);
}

void TestLiveDecoding::fastBlockDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rpm");
    QTest::addColumn<int>("lambda");
    QTest::addColumn<int>("tps");
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("lambdaState");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<bool>("lower");
    QTest::addColumn<bool>("cutoff");
    QTest::addColumn<int>("position");

    // Byte order is speed period, lambda count, TPS count, zone and lambda state, flags, actuator
    // position. Lambda and TPS counts give the same hundredths as the voltage counts above.
    QTest::newRow("idle") << block({30, 0, 128, 0, 0, 100}) << 4000 << 0 << 251 << 0 << 0 << false
                          << false << false << 100;
    QTest::newRow("no speed, full scale, cut-off") << block({255, 255, 255, 0, 0x04, 0}) << 0 << 500
                                                   << 500 << 0 << 0 << false << false << true << 0;
    // In 0xCE the low two bits give zone 2 and bits 4 and 5 give state 0. In the flags, 0x80 sets
    // the upper limit and the 0x3B bits beside it change nothing.
    QTest::newRow("zone and state, other bits ignored")
        << block({7, 128, 0, 0xCE, 0x80 | 0x3B, 255}) << 17100 << 251 << 0 << 2 << 0 << true
        << false << false << 255;
    // 0x31 gives zone 1 and state 3. Flag 0x40 is the lower limit and 0x04 the cut-off, and period
    // 0 means no signal, so rpm is 0.
    QTest::newRow("lower limit and cut-off") << block({0, 1, 1, 0x31, 0x40 | 0x04, 7}) << 0 << 2
                                             << 2 << 1 << 3 << false << true << true << 7;
    // Period 40 gives 3000 rpm, 0x23 gives zone 3 and state 2, and 0xC0 sets both limits at once.
    // Counts 46 and 23 come out as 91 and 46, rounded up.
    QTest::newRow("both limits") << block({40, 46, 23, 0x23, 0xC0, 128}) << 3000 << 91 << 46 << 3
                                 << 2 << true << true << false << 128;
}

void TestLiveDecoding::fastBlockDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, rpm);
    QFETCH(int, lambda);
    QFETCH(int, tps);
    QFETCH(int, zone);
    QFETCH(int, lambdaState);
    QFETCH(bool, upper);
    QFETCH(bool, lower);
    QFETCH(bool, cutoff);
    QFETCH(int, position);

    const FastValues values = decodeFastBlock(bytesOf(bytes));
    QCOMPARE(values.rpm, rpm);
    QCOMPARE(values.lambda, lambda);
    QCOMPARE(values.tps, tps);
    QCOMPARE(values.tpsZone, zone);
    QCOMPARE(values.lambdaState, lambdaState);
    QCOMPARE(values.atUpperLimit, upper);
    QCOMPARE(values.atLowerLimit, lower);
    QCOMPARE(values.cutoff, cutoff);
    QCOMPARE(values.actuatorPosition, position);
}

void TestLiveDecoding::slowBlockDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("temperatureAvailable");
    QTest::addColumn<int>("temperature");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("onGas");
    QTest::addColumn<bool>("bands");
    QTest::addColumn<int>("idleTps");
    QTest::addColumn<int>("defaultPosition");

    // Byte order is temperature count, gas level, flags, idle TPS count, default position. In the
    // flags 0x08 means on gas and 0x01 means the bands are valid; level and default position pass
    // through unchanged.
    QTest::newRow("petrol, no bands")
        << block({128, 90, 0x00, 28, 100}) << true << 24 << 90 << false << false << 55 << 100;
    QTest::newRow("gas with bands")
        << block({51, 255, 0x09, 0, 0}) << true << 59 << 255 << true << true << 0 << 0;
    // Temperature counts 0 and 255 both mark the reading as unavailable, and the temperature is
    // then not compared.
    QTest::newRow("sensor missing")
        << block({0, 0, 0x01, 255, 255}) << false << 0 << 0 << false << true << 500 << 255;
    // 0xF6 leaves both 0x08 and 0x01 clear, so its other set bits make neither gas nor bands true.
    QTest::newRow("sensor open, other bits ignored")
        << block({255, 3, 0xF6, 102, 12}) << false << 0 << 3 << false << false << 200 << 12;
    QTest::newRow("cool") << block({156, 3, 0x08, 51, 12}) << true << 14 << 3 << true << false
                          << 100 << 12;
}

void TestLiveDecoding::slowBlockDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, temperatureAvailable);
    QFETCH(int, temperature);
    QFETCH(int, level);
    QFETCH(bool, onGas);
    QFETCH(bool, bands);
    QFETCH(int, idleTps);
    QFETCH(int, defaultPosition);

    // Without a correction the idle TPS is the reading.
    const SlowValues values = decodeSlowBlock(bytesOf(bytes), IdleTpsCorrection{});
    QCOMPARE(values.temperatureAvailable, temperatureAvailable);
    if (temperatureAvailable)
        QCOMPARE(values.temperature, temperature);
    QCOMPARE(values.gasLevel, level);
    QCOMPARE(values.onGas, onGas);
    QCOMPARE(values.bandsValid, bands);
    QCOMPARE(values.idleTps, idleTps);
    QCOMPARE(values.defaultPosition, defaultPosition);
}

// ------------------------------------------------------------ idle TPS

void TestLiveDecoding::idleTpsArithmetic_data()
{
    QTest::addColumn<int>("reading");
    QTest::addColumn<int>("hysteresis");
    QTest::addColumn<bool>("fixedIdle");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<int>("shown");
    // The rows fit this rule: with the option on, the reading gains the hysteresis only while the
    // sum stays below 500. So 449 + 50 = 499 is taken, but 450 + 50 = 500 leaves 450. An inverted
    // sensor then shows 500 minus the result.
    QTest::newRow("4.60 stays") << 460 << 50 << true << false << 460;
    QTest::newRow("4.49 gains") << 449 << 50 << true << false << 499;
    QTest::newRow("4.50 stays") << 450 << 50 << true << false << 450;
    QTest::newRow("2.00 gains") << 200 << 50 << true << false << 250;
    // Inverted: 100 + 50 = 150, shown as 500 - 150 = 350. Near the top, 460 + 50 would reach 510,
    // so the reading stays 460 and shows as 40.
    QTest::newRow("inverted 1.00") << 100 << 50 << true << true << 350;
    QTest::newRow("inverted near the top") << 460 << 50 << true << true << 40;
    // With the option off only the inversion applies: 500 - 100 = 400.
    QTest::newRow("option off") << 200 << 50 << false << false << 200;
    QTest::newRow("option off, inverted") << 100 << 50 << false << true << 400;
    QTest::newRow("no hysteresis") << 200 << 0 << true << false << 200;
}

void TestLiveDecoding::idleTpsArithmetic()
{
    QFETCH(int, reading);
    QFETCH(int, hysteresis);
    QFETCH(bool, fixedIdle);
    QFETCH(bool, inverted);
    QFETCH(int, shown);
    QCOMPARE(shownIdleTps(reading, IdleTpsCorrection{hysteresis, fixedIdle, inverted}), shown);
}

void TestLiveDecoding::idleTpsInTheSlowBlock_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("fixedIdle");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<int>("shown");
    // Counts: 235 is 4.61 V, 102 is 2.00 V, 51 is 1.00 V.
    QTest::newRow("near the top stays") << 235 << true << false << 461;
    // 102 first becomes 200 hundredths, then 250. In the row above, 235 becomes 461, and 461 + 50
    // = 511 is not below 500.
    QTest::newRow("2.00 gains the hysteresis") << 102 << true << false << 250;
    QTest::newRow("inverted sensor") << 51 << true << true << 350;
    QTest::newRow("option off") << 102 << false << false << 200;
}

void TestLiveDecoding::idleTpsInTheSlowBlock()
{
    QFETCH(int, count);
    QFETCH(bool, fixedIdle);
    QFETCH(bool, inverted);
    QFETCH(int, shown);
    // The idle TPS count sits in the fourth byte and the other bytes stay zero. The hysteresis is
    // fixed at 50 hundredths.
    const QByteArray bytes = block({0, 0, 0, count, 0});
    const IdleTpsCorrection correction{50, fixedIdle, inverted};
    QCOMPARE(decodeSlowBlock(bytesOf(bytes), correction).idleTps, shown);
}

void TestLiveDecoding::idleTpsCorrectionFromTheStore_data()
{
    QTest::addColumn<double>("hysteresisVolts");
    QTest::addColumn<int>("fixedIdle");
    QTest::addColumn<int>("tpsType");
    QTest::addColumn<int>("hysteresis");
    QTest::addColumn<bool>("inverted");
    // Only TPS type 1 counts as inverted; types 0 and 2 do not. Volts become hundredths, so 1.2 V
    // gives 120.
    QTest::newRow("option on, 0.50 V") << 0.5 << 1 << 0 << 50 << false;
    QTest::newRow("option off, 0.30 V") << 0.3 << 0 << 0 << 30 << false;
    QTest::newRow("inverted sensor") << 0.5 << 1 << 1 << 50 << true;
    QTest::newRow("normal sensor of another type") << 1.2 << 1 << 2 << 120 << false;
}

void TestLiveDecoding::idleTpsCorrectionFromTheStore()
{
    QFETCH(double, hysteresisVolts);
    QFETCH(int, fixedIdle);
    QFETCH(int, tpsType);
    QFETCH(int, hysteresis);
    QFETCH(bool, inverted);

    FakeLink link;
    link.connected = true;
    ConfCar store(QStringLiteral("default.vkt"), &link);
    // Parameter 3 is the TPS type, 24 the hysteresis in volts and 68 the option. Each write must
    // be taken, returning 1, before the correction is built from the store.
    QCOMPARE(store.SetParameter(3, tpsType), 1);
    QCOMPARE(store.SetParameter(24, hysteresisVolts), 1);
    QCOMPARE(store.SetParameter(68, fixedIdle), 1);

    const IdleTpsCorrection correction = idleTpsCorrection(store);
    QCOMPARE(correction.hysteresis, hysteresis);
    QCOMPARE(correction.fixedIdle, fixedIdle != 0);
    QCOMPARE(correction.tpsInverted, inverted);
}

// ------------------------------------------------------------ bars and bands

void TestLiveDecoding::lambdaCellIndexByProbeType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("lambda");
    QTest::addColumn<int>("index");

    // The rows fit ten cells over each probe's span, clipped to cell 9 past the top. For 0-1 V the
    // cells are 10 hundredths wide, so 45 is cell 4; for 0-5 V they are 50 wide, so 249 is cell 4.
    QTest::newRow("0-1 V, 0.45") << 0 << 0.0 << 45 << 4;
    QTest::newRow("0-1 V, 0.90") << 0 << 0.0 << 90 << 9;
    QTest::newRow("0-1 V, above") << 0 << 0.0 << 500 << 9;
    QTest::newRow("0-1 V, 0") << 0 << 0.0 << 0 << 0;
    QTest::newRow("0-5 A, 2.49") << 1 << 0.0 << 249 << 4;
    QTest::newRow("0-5 B, 5.00") << 2 << 0.0 << 500 << 9;
    // The 5-0 types count down from 5 V: 10 lies 490 below the top, so cell 9; 260 lies 240 below,
    // so cell 4; 500 is cell 0.
    QTest::newRow("5-0 A, 0.10") << 3 << 0.0 << 10 << 9;
    QTest::newRow("5-0 A, 2.60") << 3 << 0.0 << 260 << 4;
    QTest::newRow("5-0 B, 5.00") << 4 << 0.0 << 500 << 0;
    // The type 5 rows fit cells of 8 hundredths starting at the offset. With offset 1.00, 140 is
    // 40 above it, so cell 5, and 95 lies below and clips to 0. With offset 0.29, 37 is 8 above,
    // so cell 1.
    QTest::newRow("0.8-1.6, below") << 5 << 1.0 << 95 << 0;
    QTest::newRow("0.8-1.6, 1.40") << 5 << 1.0 << 140 << 5;
    QTest::newRow("0.8-1.6, above") << 5 << 1.0 << 300 << 9;
    QTest::newRow("0.8-1.6, offset 0.29") << 5 << 0.29 << 37 << 1;
    // An unknown type falls back to the 0-1 V span.
    QTest::newRow("unknown type") << -1 << 0.0 << 45 << 4;
}

void TestLiveDecoding::lambdaCellIndexByProbeType()
{
    QFETCH(int, type);
    QFETCH(double, offset);
    QFETCH(int, lambda);
    QFETCH(int, index);
    QCOMPARE(lambdaCellIndex(lambda, lambdaRange(type, offset)), index);
}

void TestLiveDecoding::bandClipping_data()
{
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("defaultPosition");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("clippedUp");
    QTest::addColumn<int>("clippedDown");
    // Each side is shortened so the band ends at its limit. For example, 100 + 40 passes the upper
    // limit 120, so up becomes 20, and 100 - 40 passes the lower limit 80, so down becomes 20.
    QTest::newRow("inside") << 25 << 25 << 100 << 255 << 0 << 25 << 25;
    QTest::newRow("reaches the upper limit") << 40 << 25 << 100 << 120 << 0 << 20 << 25;
    QTest::newRow("exactly at the upper limit") << 20 << 25 << 100 << 120 << 0 << 20 << 25;
    QTest::newRow("reaches the lower limit") << 25 << 40 << 100 << 255 << 80 << 25 << 20;
    QTest::newRow("default below the lower limit") << 25 << 40 << 10 << 255 << 20 << 25 << 246;
    // Both sides clip at once: up is 110 - 100 = 10 and down is 100 - 95 = 5.
    QTest::newRow("both") << 40 << 40 << 100 << 110 << 95 << 10 << 5;
}

void TestLiveDecoding::bandClipping()
{
    QFETCH(int, up);
    QFETCH(int, down);
    QFETCH(int, defaultPosition);
    QFETCH(int, upper);
    QFETCH(int, lower);
    QFETCH(int, clippedUp);
    QFETCH(int, clippedDown);
    const BandSteps band = clippedBand(up, down, defaultPosition, upper, lower);
    QCOMPARE(band.up, clippedUp);
    QCOMPARE(band.down, clippedDown);
}

void TestLiveDecoding::offIdleBand_data()
{
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("justOffIdle");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("down");
    // Off-idle steps 40 up and 40 down from a default of 100, lower limit 0.
    QTest::newRow("zone 1, fewer just off idle") << 1 << 5 << 255 << 5 << 40;
    QTest::newRow("zone 2 keeps the off-idle steps") << 2 << 5 << 255 << 40 << 40;
    QTest::newRow("zone 1, more just off idle") << 1 << 50 << 255 << 40 << 40;
    // After 5 is chosen the upper limit still clips it: 100 + 5 passes 103, so up becomes 3. The
    // down side stays 40 because 100 - 40 is above the lower limit 0.
    QTest::newRow("zone 1, clipped at the upper limit") << 1 << 5 << 103 << 3 << 40;
}

void TestLiveDecoding::offIdleBand()
{
    QFETCH(int, zone);
    QFETCH(int, justOffIdle);
    QFETCH(int, upper);
    QFETCH(int, up);
    QFETCH(int, down);
    const BandSteps band = LiveDecoding::offIdleBand(zone, justOffIdle, 40, 40, 100, upper, 0);
    QCOMPARE(band.up, up);
    QCOMPARE(band.down, down);
}

void TestLiveDecoding::bandGeometry_data()
{
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("middle");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("height");
    // 255 steps fill the whole usable length, so the band runs from 400 - 349 = 51 with height
    // 349.
    QTest::newRow("whole track") << 255 << 0 << 349 << 400 << 51 << 349;
    // 50 steps of 255 over 349 pixels is about 68.4, kept as 68. The top sits about 41.1 pixels
    // above the middle at 200, which gives 158.
    QTest::newRow("around the middle") << 30 << 20 << 349 << 200 << 158 << 68;
    // An empty band has zero height and sits at the middle.
    QTest::newRow("empty") << 0 << 0 << 349 << 200 << 200 << 0;
}

void TestLiveDecoding::bandGeometry()
{
    QFETCH(int, up);
    QFETCH(int, down);
    QFETCH(int, length);
    QFETCH(int, middle);
    QFETCH(int, top);
    QFETCH(int, height);
    const BandGeometry geometry = LiveDecoding::bandGeometry(BandSteps{up, down}, length, middle);
    QCOMPARE(geometry.top, top);
    QCOMPARE(geometry.height, height);
}

void TestLiveDecoding::defaultMarkerTop_data()
{
    QTest::addColumn<int>("defaultPosition");
    QTest::addColumn<int>("top");
    // A usable length of 349 pixels from 48.
    QTest::newRow("0: the bottom") << 0 << 397;
    // 128 is 175.2 pixels up from 397, which gives 221.8, kept as 221.
    QTest::newRow("128") << 128 << 221;
    QTest::newRow("255: the top") << 255 << 48;
}

void TestLiveDecoding::defaultMarkerTop()
{
    QFETCH(int, defaultPosition);
    QFETCH(int, top);
    QCOMPARE(LiveDecoding::defaultMarkerTop(defaultPosition, 349, 48), top);
}

QTEST_GUILESS_MAIN(TestLiveDecoding)
#include "tst_livedecoding.moc"
