// The lambda emulation editor's numbers and the geometry of its wave preview.
#include "EmulationWave.h"

#include <QtTest>

using EmulationWave::Field;
using EmulationWave::Preview;
using EmulationWave::Stroke;

using Points = QVector<QPoint>;
using Strokes = QVector<Stroke>;

// Field and Stroke are registered so that they can serve as QTest data columns and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(EmulationWave::Field)
Q_DECLARE_METATYPE(EmulationWave::Stroke)

namespace {

// The Italian locale uses ',' as its decimal separator, so validValue and fieldText are tested
// with comma texts and "0.36" is refused.
const QLocale Italian(QLocale::Italian, QLocale::Italy);

// yellow, red and dottedYellow build expected strokes. In the rows below, solid yellow carries the
// wave, dotted red carries the tristate level and the pauses, and dotted yellow carries the
// trailing marks of the centred layout.
Stroke yellow(const Points& points)
{
    return {Stroke::Solid2Yellow, points};
}
Stroke red(const Points& points)
{
    return {Stroke::Dotted1Red, points};
}
Stroke dottedYellow(const Points& points)
{
    return {Stroke::Dotted1Yellow, points};
}

// Renders the strokes one per line as "style: (x,y) ...", with the style as its integer value, so
// a failed comparison prints both lists in the QVERIFY2 message.
QString describe(const Strokes& strokes)
{
    QStringList lines;
    for (const Stroke& stroke : strokes) {
        QStringList points;
        for (const QPoint& point : stroke.points)
            points << QStringLiteral("(%1,%2)").arg(point.x()).arg(point.y());
        lines << QStringLiteral("%1: %2").arg(int(stroke.style)).arg(points.join(' '));
    }
    return lines.join('\n');
}

} // namespace

class TestEmulationWave : public QObject
{
    Q_OBJECT

private slots:
    void scaleAndPixels_data();
    void scaleAndPixels();
    void strokes_data();
    void strokes();
    void standardWaveSpansTheBox();
    void tristateGroupsRepeatAcrossTheBox();
    void degenerateInputsEnd_data();
    void degenerateInputsEnd();
    void conversionToMilliseconds_data();
    void conversionToMilliseconds();
    void validity_data();
    void validity();
    void clamping_data();
    void clamping();
    void fieldTexts_data();
    void fieldTexts();
};

// Each row gives the high and low times in seconds and the scale the preview picks for that pair.
// It also gives the pixel length of each half period at that scale.
void TestEmulationWave::scaleAndPixels_data()
{
    QTest::addColumn<double>("highSeconds");
    QTest::addColumn<double>("lowSeconds");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");

    // 360 ms at scale 21 is 17.14 pixels and is kept as 17. 5100 ms at scale 40 is 127.5 and is
    // kept as 127, so pixel counts round down.
    QTest::newRow("standard") << 0.36 << 0.36 << 21 << 17 << 17;
    QTest::newRow("longest high, short low") << 5.1 << 0.1 << 40 << 127 << 2;
    // Times under 20 ms give no pixels, and 20 ms at scale 20 gives one. 30 ms at scale 40 is 0.75
    // of a pixel yet still gives one, so any time that is drawn gets at least a pixel.
    QTest::newRow("under 20 ms draws nothing") << 0.015 << 0.0 << 20 << 0 << 0;
    QTest::newRow("19 ms draws nothing") << 0.019 << 0.0 << 20 << 0 << 0;
    QTest::newRow("20 ms is one pixel") << 0.02 << 0.0 << 20 << 1 << 0;
    QTest::newRow("under a pixel draws one") << 0.03 << 5.1 << 40 << 1 << 127;
    QTest::newRow("both longest") << 5.1 << 5.1 << 40 << 127 << 127;
    QTest::newRow("nothing") << 0.0 << 0.0 << 20 << 0 << 0;
    // Both halves share one scale: 500 ms / 21 is 23.8 and 250 ms / 21 is 11.9, which give 23 and
    // 11.
    QTest::newRow("uneven") << 0.5 << 0.25 << 21 << 23 << 11;
}

void TestEmulationWave::scaleAndPixels()
{
    QFETCH(double, highSeconds);
    QFETCH(double, lowSeconds);
    QFETCH(int, scale);
    QFETCH(int, high);
    QFETCH(int, low);

    // Both times go through previewMilliseconds first. The scale is then chosen from the pair, and
    // each pixel count uses that shared scale.
    const int highMs = EmulationWave::previewMilliseconds(highSeconds);
    const int lowMs = EmulationWave::previewMilliseconds(lowSeconds);
    QCOMPARE(EmulationWave::scaleOf(highMs, lowMs), scale);
    QCOMPARE(EmulationWave::pixelsOf(highMs, scale), high);
    QCOMPARE(EmulationWave::pixelsOf(lowMs, scale), low);
}

// Each row feeds previewOf the pixel lengths of the high and low halves, the tristate value, the
// waves per group and the box width. It lists the exact strokes expected. y = 70 is the low level,
// 30 the high level and 50 the tristate level, and drawing starts at x = 30.
void TestEmulationWave::strokes_data()
{
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("tristate");
    QTest::addColumn<int>("waves");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("drawable");
    QTest::addColumn<Strokes>("expected");

    // No tristate: n = (4 * width - 240) / (low + high) points.
    QTest::newRow("square wave")
        << 2 << 3 << 0 << 1 << 70 << true
        << Strokes{yellow(
               {{30, 70}, {33, 70}, {33, 30}, {35, 30}, {35, 70}, {38, 70}, {38, 30}, {40, 30}})};
    // Here n is (280 - 240) / 5 = 8. The zero-length high halves still emit their points, so x
    // values repeat while y never leaves 70.
    QTest::newRow("low only is flat at the low level")
        << 0 << 5 << 0 << 1 << 70 << true
        << Strokes{yellow(
               {{30, 70}, {35, 70}, {35, 70}, {35, 70}, {35, 70}, {40, 70}, {40, 70}, {40, 70}})};
    // With a zero low half the line starts at the high level, and (280 - 240) / 4 gives 10 points,
    // all at y = 30.
    QTest::newRow("high only is flat at the high level") << 4 << 0 << 0 << 1 << 70 << true
                                                         << Strokes{yellow({{30, 30},
                                                                            {30, 30},
                                                                            {30, 30},
                                                                            {34, 30},
                                                                            {34, 30},
                                                                            {34, 30},
                                                                            {34, 30},
                                                                            {38, 30},
                                                                            {38, 30},
                                                                            {38, 30}})};
    // Zero high, low and tristate leave nothing to draw, so drawable is false. The next row is
    // drawable, but (200 - 240) / 5 is below zero, so it gets no points.
    QTest::newRow("nothing to draw") << 0 << 0 << 0 << 1 << 500 << false << Strokes{};
    QTest::newRow("box too narrow for a point") << 2 << 3 << 0 << 1 << 50 << true << Strokes{};

    // Tristate, no wave: the tristate level only.
    QTest::newRow("tristate only")
        << 0 << 0 << 2 << 1 << 200 << true << Strokes{red({{30, 50}, {170, 50}})};

    // Groups of waves, each followed by a 30-pixel pause, while x < width - 60.
    QTest::newRow("groups of one wave")
        << 10 << 10 << 2 << 1 << 200 << true
        << Strokes{
               yellow({{30, 70}, {40, 70}, {40, 30}, {50, 30}}),     red({{50, 50}, {80, 50}}),
               yellow({{80, 70}, {90, 70}, {90, 30}, {100, 30}}),    red({{100, 50}, {130, 50}}),
               yellow({{130, 70}, {140, 70}, {140, 30}, {150, 30}}), red({{150, 50}, {180, 50}})};
    // Two waves per group double the points of each wave stroke. The pause stays 30 pixels, and a
    // tristate of 1 gives the same pause as 2.
    QTest::newRow("groups of two waves fall between them") << 5 << 5 << 1 << 2 << 200 << true
                                                           << Strokes{yellow({{30, 70},
                                                                              {35, 70},
                                                                              {35, 30},
                                                                              {40, 30},
                                                                              {40, 70},
                                                                              {45, 70},
                                                                              {45, 30},
                                                                              {50, 30}}),
                                                                      red({{50, 50}, {80, 50}}),
                                                                      yellow({{80, 70},
                                                                              {85, 70},
                                                                              {85, 30},
                                                                              {90, 30},
                                                                              {90, 70},
                                                                              {95, 70},
                                                                              {95, 30},
                                                                              {100, 30}}),
                                                                      red({{100, 50}, {130, 50}}),
                                                                      yellow({{130, 70},
                                                                              {135, 70},
                                                                              {135, 30},
                                                                              {140, 30},
                                                                              {140, 70},
                                                                              {145, 70},
                                                                              {145, 30},
                                                                              {150, 30}}),
                                                                      red({{150, 50}, {180, 50}})};
    // Two high-only waves make one flat line through 30, 40 and 50 at the high level, followed by
    // the usual pause.
    QTest::newRow("groups of high only")
        << 10 << 0 << 1 << 2 << 200 << true
        << Strokes{yellow({{30, 30}, {40, 30}, {50, 30}}),    red({{50, 50}, {80, 50}}),
                   yellow({{80, 30}, {90, 30}, {100, 30}}),   red({{100, 50}, {130, 50}}),
                   yellow({{130, 30}, {140, 30}, {150, 30}}), red({{150, 50}, {180, 50}})};
    // With zero waves each group is only its pause, so four separate red strokes of 30 pixels run
    // from 30 until x reaches 150, which is not below 140.
    QTest::newRow("no waves leaves the pauses")
        << 5 << 5 << 1 << 0 << 200 << true
        << Strokes{red({{30, 50}, {60, 50}}), red({{60, 50}, {90, 50}}), red({{90, 50}, {120, 50}}),
                   red({{120, 50}, {150, 50}})};

    // Too wide for a group: one period each side of a centred mark.
    QTest::newRow("centred period")
        << 50 << 40 << 1 << 1 << 200 << true
        << Strokes{red({{85, 50}, {115, 50}}),
                   yellow({{115, 70}, {155, 70}, {155, 30}, {205, 30}, {205, 70}}),
                   dottedYellow({{205, 70}, {285, 70}}),
                   dottedYellow({{205, 69}, {285, 69}}),
                   yellow({{85, 30}, {35, 30}, {35, 70}, {-5, 70}, {-5, 30}}),
                   dottedYellow({{-5, 30}, {-85, 30}}),
                   dottedYellow({{-5, 29}, {-85, 29}})};
    // With a zero low half, each side is one flat 100-pixel line at y = 30: from 115 to 215 and
    // from 85 to -15. The dotted pair sits at 30 and 29.
    QTest::newRow("centred high only")
        << 100 << 0 << 1 << 1 << 200 << true
        << Strokes{red({{85, 50}, {115, 50}}),           yellow({{115, 30}, {215, 30}}),
                   dottedYellow({{215, 30}, {295, 30}}), dottedYellow({{215, 29}, {295, 29}}),
                   yellow({{85, 30}, {-15, 30}}),        dottedYellow({{-15, 30}, {-95, 30}}),
                   dottedYellow({{-15, 29}, {-95, 29}})};
    // With a zero high half, both sides stay at the low level, and the dotted pair sits at 70 and
    // 69.
    QTest::newRow("centred low only")
        << 0 << 100 << 1 << 1 << 200 << true
        << Strokes{red({{85, 50}, {115, 50}}),           yellow({{115, 70}, {215, 70}}),
                   dottedYellow({{215, 70}, {295, 70}}), dottedYellow({{215, 69}, {295, 69}}),
                   yellow({{85, 70}, {-15, 70}}),        dottedYellow({{-15, 70}, {-95, 70}}),
                   dottedYellow({{-15, 69}, {-95, 69}})};
    // Eight 10-pixel waves plus the pause take this row into the centred layout, which shows a
    // single period each side rather than eight.
    QTest::newRow("many waves make a group too wide")
        << 5 << 5 << 1 << 8 << 200 << true
        << Strokes{red({{85, 50}, {115, 50}}),
                   yellow({{115, 70}, {120, 70}, {120, 30}, {125, 30}, {125, 70}}),
                   dottedYellow({{125, 70}, {205, 70}}),
                   dottedYellow({{125, 69}, {205, 69}}),
                   yellow({{85, 30}, {80, 30}, {80, 70}, {75, 70}, {75, 30}}),
                   dottedYellow({{75, 30}, {-5, 30}}),
                   dottedYellow({{75, 29}, {-5, 29}})};
}

void TestEmulationWave::strokes()
{
    QFETCH(int, high);
    QFETCH(int, low);
    QFETCH(int, tristate);
    QFETCH(int, waves);
    QFETCH(int, width);
    QFETCH(bool, drawable);
    QFETCH(Strokes, expected);

    // previewOf takes pixel lengths directly, whereas previewOfFields in the later tests starts
    // from the seconds typed in the fields.
    const Preview preview = EmulationWave::previewOf(high, low, tristate, waves, width);
    QCOMPARE(preview.drawable, drawable);
    // The whole stroke list is compared at once, and describe turns both lists into text so that a
    // mismatch shows where they differ.
    QVERIFY2(preview.strokes == expected,
             qPrintable(QStringLiteral("got\n%1\nexpected\n%2")
                            .arg(describe(preview.strokes), describe(expected))));
}

void TestEmulationWave::standardWaveSpansTheBox()
{
    // 17-pixel half periods on the 500-pixel box: 1760 / 34 = 51 points.
    const Preview preview = EmulationWave::previewOfFields(0.36, 0.36, 0, 1, 500);
    QVERIFY(preview.drawable);
    QCOMPARE(preview.strokes.size(), 1);
    const Points& points = preview.strokes.first().points;
    // Points alternate levels in pairs, so index k sits at x = 30 + 17 * ceil(k / 2). The last,
    // index 50, is at 455 on the high level.
    QCOMPARE(points.size(), 51);
    QCOMPARE(points.first(), QPoint(30, 70));
    QCOMPARE(points[1], QPoint(47, 70));
    QCOMPARE(points[2], QPoint(47, 30));
    QCOMPARE(points[3], QPoint(64, 30));
    QCOMPARE(points.last(), QPoint(455, 30));
}

void TestEmulationWave::tristateGroupsRepeatAcrossTheBox()
{
    // One 0.36 s / 0.36 s wave, then a 30-pixel pause, from x = 30 while x < 440.
    const Preview preview = EmulationWave::previewOfFields(0.36, 0.36, 2, 1, 500);
    QVERIFY(preview.drawable);
    // Each group spans 17 + 17 + 30 = 64 pixels, so groups start at 30, 94, ..., 414. The next
    // start, 478, is not below 440, which gives 7 groups and 14 strokes.
    QCOMPARE(preview.strokes.size(), 14);
    int x = 30;
    for (int group = 0; group < 7; ++group) {
        // Wave strokes sit at even indices, and each pause sits at the odd index right after its
        // wave.
        const Stroke& wave = preview.strokes[2 * group];
        const Stroke& pause = preview.strokes[2 * group + 1];
        QCOMPARE(wave, yellow({{x, 70}, {x + 17, 70}, {x + 17, 30}, {x + 34, 30}}));
        QCOMPARE(pause, red({{x + 34, 50}, {x + 64, 50}}));
        x += 64;
    }
}

// These rows only require odd inputs to end with a sane result: the expected drawable flag, no
// stroke shorter than two points, and a bounded point total.
void TestEmulationWave::degenerateInputsEnd_data()
{
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("tristate");
    QTest::addColumn<int>("waves");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("drawable");

    // A zero or negative width still reports drawable, so only the stroke checks below apply to
    // what comes back.
    QTest::newRow("zero width, no tristate") << 1 << 1 << 0 << 1 << 0 << true;
    QTest::newRow("zero width, tristate") << 1 << 1 << 5 << 1 << 0 << true;
    QTest::newRow("negative width") << 1 << 1 << 5 << 1 << -400 << true;
    // Negative times and a negative tristate count as nothing to draw, the same as all zeros.
    QTest::newRow("negative times") << -5 << -5 << 0 << 1 << 500 << false;
    QTest::newRow("negative tristate is none") << 0 << 0 << -3 << 1 << 500 << false;
    QTest::newRow("negative waves") << 3 << 3 << 1 << -7 << 500 << true;
    // With one-pixel waves on a 1000000-pixel box, (4 * 1000000 - 240) / 1 would be 3999760
    // points, far above the bound checked below. previewOf must therefore cap what it draws.
    QTest::newRow("one pixel on the widest box") << 1 << 0 << 0 << 1 << 1000000 << true;
    QTest::newRow("tristate on the widest box") << 0 << 0 << 1 << 1 << 1000000 << true;
    QTest::newRow("no waves on the widest box") << 1 << 1 << 1 << 0 << 1000000 << true;
    // Two billion waves per group must still finish within the point bound, as must high and low
    // of two billion each, whose sum, 4000000000, is past a 32-bit int.
    QTest::newRow("huge wave count") << 1 << 1 << 1 << 2000000000 << 500 << true;
    QTest::newRow("huge times") << 2000000000 << 2000000000 << 1 << 255 << 500 << true;
    QTest::newRow("huge times, no tristate") << 2000000000 << 2000000000 << 0 << 1 << 500 << true;
}

void TestEmulationWave::degenerateInputsEnd()
{
    QFETCH(int, high);
    QFETCH(int, low);
    QFETCH(int, tristate);
    QFETCH(int, waves);
    QFETCH(int, width);
    QFETCH(bool, drawable);

    const Preview preview = EmulationWave::previewOf(high, low, tristate, waves, width);
    QCOMPARE(preview.drawable, drawable);
    // A preview that is not drawable must come with no strokes at all.
    if (!drawable)
        QVERIFY(preview.strokes.isEmpty());
    // The total is a qint64, so the sum of point counts cannot itself overflow while it is
    // checked.
    qint64 points = 0;
    for (const Stroke& stroke : preview.strokes) {
        // Every stroke needs at least two points to form a line.
        QVERIFY(stroke.points.size() >= 2);
        points += stroke.points.size();
    }
    // Never more than four points per pixel of the widest box.
    QVERIFY(points <= 4 * 32767);
}

// Each row: a time in seconds, its whole milliseconds, and what the ECU
// holds of it in its 20 ms steps (nearest step, halfway up).
void TestEmulationWave::conversionToMilliseconds_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("held");

    QTest::newRow("standard") << 0.36 << 360 << 360;
    QTest::newRow("longest") << 5.1 << 5100 << 5100;
    QTest::newRow("zero") << 0.0 << 0 << 0;
    // Held values round to the nearest 20 ms step, with halves going up. 290 ms is 14.5 steps, so
    // it becomes 15 steps, 300 ms. 1234 ms is 61.7 steps, so 62 steps, 1240 ms.
    QTest::newRow("typed 0,29") << 0.29 << 290 << 300;
    QTest::newRow("typed 1,234") << 1.234 << 1234 << 1240;
    // 1 ms and 9 ms are under half a step and hold 0, while 10 ms is exactly half a step and goes
    // up to 20.
    QTest::newRow("one millisecond") << 0.001 << 1 << 0;
    QTest::newRow("below a millisecond") << 0.0005 << 0 << 0;
    // Whole milliseconds are truncated, not rounded: 0.3608 s is 360.8 ms and gives 360, and
    // 0.0005 s gives 0.
    QTest::newRow("fraction of a millisecond dropped") << 0.3608 << 360 << 360;
    // Negative seconds give 0 ms and hold 0.
    QTest::newRow("negative") << -1.0 << 0 << 0;
    QTest::newRow("typed 0,37: halfway, up") << 0.37 << 370 << 380;
    QTest::newRow("typed 0,369: down") << 0.369 << 369 << 360;
    QTest::newRow("typed 0,01: one step") << 0.01 << 10 << 20;
    QTest::newRow("typed 0,009: none") << 0.009 << 9 << 0;
    QTest::newRow("typed 5,09: the longest") << 5.09 << 5090 << 5100;
}

void TestEmulationWave::conversionToMilliseconds()
{
    QFETCH(double, seconds);
    QFETCH(int, ms);
    QFETCH(int, held);
    QCOMPARE(EmulationWave::secondsToMilliseconds(seconds), ms);
    QCOMPARE(EmulationWave::heldMilliseconds(seconds), held);
    // heldValue for a time field returns the held milliseconds in seconds, so 0.29 s comes back as
    // 0.3.
    QCOMPARE(EmulationWave::heldValue(Field::High, seconds), held / 1000.0);
}

// Each row parses text for one field in the Italian locale and says whether it is accepted and, if
// so, its value. The value column is ignored for refused rows.
void TestEmulationWave::validity_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");

    QTest::newRow("high standard") << Field::High << "0,36" << true << 0.36;
    // Times accept 0 to 5.1 inclusive; 5.11 and 6 are over the limit.
    QTest::newRow("high at the limit") << Field::High << "5,1" << true << 5.1;
    QTest::newRow("high above the limit") << Field::High << "5,11" << false << 0.0;
    QTest::newRow("high 6") << Field::High << "6" << false << 0.0;
    QTest::newRow("high zero") << Field::High << "0" << true << 0.0;
    // A separator may stand at either end of a time, but not on its own.
    QTest::newRow("high leading separator") << Field::High << ",5" << true << 0.5;
    QTest::newRow("high trailing separator") << Field::High << "2," << true << 2.0;
    QTest::newRow("high negative") << Field::High << "-0,1" << false << 0.0;
    QTest::newRow("high minus alone") << Field::High << "-" << false << 0.0;
    QTest::newRow("high separator alone") << Field::High << "," << false << 0.0;
    QTest::newRow("high empty") << Field::High << "" << false << 0.0;
    QTest::newRow("high letters") << Field::High << "abc" << false << 0.0;
    QTest::newRow("high point is not the separator") << Field::High << "0.36" << false << 0.0;
    QTest::newRow("low at the limit") << Field::Low << "5,1" << true << 5.1;
    QTest::newRow("low above the limit") << Field::Low << "5,2" << false << 0.0;
    // Tristate takes whole numbers from 0 to 1310 written as plain digits. Fractions, a trailing
    // separator, a sign or an exponent are refused.
    QTest::newRow("tristate at the limit") << Field::Tristate << "1310" << true << 1310.0;
    QTest::newRow("tristate above the limit") << Field::Tristate << "1311" << false << 0.0;
    QTest::newRow("tristate zero") << Field::Tristate << "0" << true << 0.0;
    QTest::newRow("tristate with a fraction") << Field::Tristate << "2,5" << false << 0.0;
    QTest::newRow("tristate with a separator") << Field::Tristate << "2," << false << 0.0;
    QTest::newRow("tristate with a sign") << Field::Tristate << "+2" << false << 0.0;
    QTest::newRow("tristate exponent") << Field::Tristate << "1E2" << false << 0.0;
    QTest::newRow("tristate empty") << Field::Tristate << "" << false << 0.0;
    QTest::newRow("waves at the limit") << Field::Waves << "255" << true << 255.0;
    QTest::newRow("waves above the limit") << Field::Waves << "256" << false << 0.0;
    QTest::newRow("waves zero") << Field::Waves << "0" << true << 0.0;
    // Leading zeros still parse as the number, so "007" is 7, while twenty nines are refused.
    QTest::newRow("waves leading zeros") << Field::Waves << "007" << true << 7.0;
    QTest::newRow("waves negative") << Field::Waves << "-1" << false << 0.0;
    QTest::newRow("waves too many digits")
        << Field::Waves << "99999999999999999999" << false << 0.0;
}

void TestEmulationWave::validity()
{
    QFETCH(Field, field);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);

    // The optional is empty for refused text, so the value is read only when the row expects the
    // text to be accepted.
    const std::optional<double> result = EmulationWave::validValue(field, text, Italian);
    QCOMPARE(result.has_value(), valid);
    if (valid)
        QCOMPARE(*result, value);
}

void TestEmulationWave::clamping_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("clamped");

    // Clamping puts times into 0 to 5.1 and tristate at most 1310. The wave count is truncated to
    // a whole number, 3.7 to 3, and NaN becomes 0.
    QTest::newRow("high above") << Field::High << 6.0 << 5.1;
    QTest::newRow("high below") << Field::High << -1.0 << 0.0;
    QTest::newRow("low inside") << Field::Low << 0.36 << 0.36;
    QTest::newRow("tristate above") << Field::Tristate << 2000.0 << 1310.0;
    QTest::newRow("waves fraction") << Field::Waves << 3.7 << 3.0;
    QTest::newRow("waves not a number") << Field::Waves << qQNaN() << 0.0;
}

void TestEmulationWave::clamping()
{
    QFETCH(Field, field);
    QFETCH(double, value);
    QFETCH(double, clamped);
    QCOMPARE(EmulationWave::clampToField(field, value), clamped);
}

void TestEmulationWave::fieldTexts_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // fieldText uses the Italian comma and no trailing zeros, so 2.0 shows as "2" and 0.0 as "0".
    // Tristate and wave counts print as plain integers.
    QTest::newRow("standard time") << Field::High << 0.36 << "0,36";
    QTest::newRow("longest time") << Field::Low << 5.1 << "5,1";
    QTest::newRow("whole time") << Field::High << 2.0 << "2";
    QTest::newRow("zero time") << Field::Low << 0.0 << "0";
    QTest::newRow("tristate") << Field::Tristate << 1310.0 << "1310";
    QTest::newRow("waves") << Field::Waves << 1.0 << "1";
}

void TestEmulationWave::fieldTexts()
{
    QFETCH(Field, field);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(EmulationWave::fieldText(field, value, Italian), text);
}

// QTEST_GUILESS_MAIN creates only a QCoreApplication, so the preview geometry is tested without a
// GUI application.
QTEST_GUILESS_MAIN(TestEmulationWave)
#include "tst_emulationwave.moc"
