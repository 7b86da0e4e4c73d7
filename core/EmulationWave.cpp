#include "EmulationWave.h"

#include "EditorRules.h"
#include "GeneralFormat.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace EmulationWave {
namespace {

constexpr double HighLimit = 5.1;
constexpr double LowLimit = 5.1;
constexpr double TristateLimit = 1310;
constexpr double WavesLimit = 255;

// Times up to this many ms fit the scale's first step.
constexpr int ScaleSteps = 255;
constexpr int ShortestDrawnMs = 20;
// No paint box is wider; keeps every count below well inside int.
constexpr int MaxWidth = 32767;

bool isDigitsOnly(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

// A pen as a canvas has one: lineTo draws from where the pen stands, moveTo
// lifts it. Connected lines gather into one polyline.
class PenPath
{
public:
    PenPath(QVector<Stroke>* strokes, Stroke::Style style) : m_strokes(strokes), m_style(style) {}

    void moveTo(int x, int y)
    {
        const QPoint point(x, y);
        if (m_placed && point == m_pen)
            return;
        finish();
        m_pen = point;
        m_placed = true;
    }

    void lineTo(int x, int y)
    {
        const QPoint point(x, y);
        if (point == m_pen)
            return;
        if (m_points.isEmpty())
            m_points.append(m_pen);
        m_points.append(point);
        m_pen = point;
    }

    // Ends the polyline being drawn; the next line starts a new one.
    void finish()
    {
        if (m_points.size() >= 2)
            m_strokes->append({m_style, m_points});
        m_points.clear();
    }

private:
    QVector<Stroke>* m_strokes;
    Stroke::Style m_style;
    QVector<QPoint> m_points;
    QPoint m_pen;
    bool m_placed = false;
};

void addLine(QVector<Stroke>* strokes, Stroke::Style style, QPoint from, QPoint to)
{
    if (from != to)
        strokes->append({style, {from, to}});
}

// No tristate: one square wave starting low at the left margin.
Preview plainWave(int high, int low, int width)
{
    Preview preview;
    if (high + low <= 0)
        return preview;
    preview.drawable = true;
    const int count = (4 * width - 8 * Margin) / (low + high);
    if (count < 2)
        return preview;

    Stroke wave;
    wave.points.reserve(count);
    int x = Margin;
    for (int j = 0; j < count; ++j) {
        if (j % 4 == 1)
            x += low;
        else if (j % 4 == 3)
            x += high;
        int y = high > 0 ? HighLevel : LowLevel;
        if (high > 0 && low > 0)
            y = (j % 4 < 2) ? LowLevel : HighLevel;
        wave.points.append(QPoint(x, y));
    }
    preview.strokes.append(wave);
    return preview;
}

// One wave of a group at x: low, rising edge, high and, unless it is the
// group's last, the falling edge into the next one.
void drawGroupWave(PenPath* pen, int x, int high, int low, bool last)
{
    if (low > 0) {
        pen->moveTo(x, LowLevel);
        pen->lineTo(x + low, LowLevel);
        if (high > 0)
            pen->lineTo(x + low, HighLevel);
    }
    if (high > 0) {
        pen->moveTo(x + low, HighLevel);
        pen->lineTo(x + low + high, HighLevel);
    }
    if (!last && low > 0)
        pen->lineTo(x + low + high, LowLevel);
}

// Groups of waves, each followed by a red tristate pause, across the box.
void drawGroups(QVector<Stroke>* strokes, int high, int low, int waves, int width)
{
    const int period = low + high;
    // Every group moves x on by at least the pause, so this many always end it.
    const int maxGroups = width / TristateWidth + 1;
    int x = Margin;
    for (int group = 0; group < maxGroups && x < width - 2 * Margin; ++group) {
        PenPath pen(strokes, Stroke::Solid2Yellow);
        for (int wave = 0; wave < waves; ++wave) {
            drawGroupWave(&pen, x, high, low, wave == waves - 1);
            x += period;
        }
        pen.finish();
        addLine(strokes, Stroke::Dotted1Red, QPoint(x, TristateLevel),
                QPoint(x + TristateWidth, TristateLevel));
        x += TristateWidth;
    }
}

// Two dotted lines, one pixel apart, from (x, level) length pixels on
// (leftwards when length is negative).
void drawContinuation(QVector<Stroke>* strokes, int x, int level, int length)
{
    addLine(strokes, Stroke::Dotted1Yellow, QPoint(x, level), QPoint(x + length, level));
    addLine(strokes, Stroke::Dotted1Yellow, QPoint(x, level - 1), QPoint(x + length, level - 1));
}

// The period after the mark: low, rising edge, high, falling edge.
void drawPeriodRightOf(QVector<Stroke>* strokes, int x, int high, int low)
{
    PenPath pen(strokes, Stroke::Solid2Yellow);
    pen.moveTo(x, low > 0 ? LowLevel : HighLevel);
    if (low > 0) {
        pen.lineTo(x + low, LowLevel);
        if (high > 0)
            pen.lineTo(x + low, HighLevel);
    }
    if (high > 0) {
        pen.lineTo(x + low + high, HighLevel);
        if (low > 0)
            pen.lineTo(x + low + high, LowLevel);
    }
    pen.finish();
    drawContinuation(strokes, x + low + high, low > 0 ? LowLevel : HighLevel, ContinuationWidth);
}

// The period before the mark, drawn from the mark leftwards: high, falling
// edge, low, rising edge at its left end.
void drawPeriodLeftOf(QVector<Stroke>* strokes, int x, int high, int low)
{
    PenPath pen(strokes, Stroke::Solid2Yellow);
    pen.moveTo(x, high > 0 ? HighLevel : LowLevel);
    if (high > 0) {
        pen.lineTo(x - high, HighLevel);
        if (low > 0)
            pen.lineTo(x - high, LowLevel);
    }
    if (low > 0) {
        pen.lineTo(x - high - low, LowLevel);
        if (high > 0)
            pen.lineTo(x - high - low, HighLevel);
    }
    pen.finish();
    drawContinuation(strokes, x - high - low, high > 0 ? HighLevel : LowLevel, -ContinuationWidth);
}

// Too wide for a group: one period each side of a centred tristate mark.
void drawCentred(QVector<Stroke>* strokes, int high, int low, int width)
{
    const int left = width / 2 - TristateWidth / 2;
    const int right = width / 2 + TristateWidth / 2;
    addLine(strokes, Stroke::Dotted1Red, QPoint(left, TristateLevel), QPoint(right, TristateLevel));
    drawPeriodRightOf(strokes, right, high, low);
    drawPeriodLeftOf(strokes, left, high, low);
}

Preview tristateWave(int high, int low, int waves, int width)
{
    Preview preview;
    preview.drawable = true;
    if (low + high == 0) {
        addLine(&preview.strokes, Stroke::Dotted1Red, QPoint(Margin, TristateLevel),
                QPoint(std::max(Margin, width - Margin), TristateLevel));
        return preview;
    }
    const qint64 groupWidth = qint64(low + high) * waves;
    if (groupWidth < width - 4 * Margin)
        drawGroups(&preview.strokes, high, low, waves, width);
    else
        drawCentred(&preview.strokes, high, low, width);
    return preview;
}

} // namespace

double upperLimit(Field field)
{
    switch (field) {
    case Field::High:
        return HighLimit;
    case Field::Low:
        return LowLimit;
    case Field::Tristate:
        return TristateLimit;
    case Field::Waves:
        return WavesLimit;
    }
    return 0;
}

bool isWhole(Field field)
{
    return field == Field::Tristate || field == Field::Waves;
}

std::optional<double> validValue(Field field, const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    if (isWhole(field) && !isDigitsOnly(trimmed))
        return std::nullopt;
    double value = 0;
    if (!NumberFormat::parseNumber(trimmed, &value, locale))
        return std::nullopt;
    if (value < 0 || value > upperLimit(field))
        return std::nullopt;
    return value == 0 ? 0.0 : value; // no "-0" for a caller to show
}

double clampToField(Field field, double value)
{
    if (!(value > 0)) // also NaN
        return 0;
    const double limited = std::min(value, upperLimit(field));
    return isWhole(field) ? std::floor(limited) : limited;
}

QString fieldText(Field field, double value, const QLocale& locale)
{
    if (isWhole(field))
        return QString::number(static_cast<qint64>(std::floor(value)));
    return NumberFormat::formatGeneral(value, locale);
}

int secondsToMilliseconds(double seconds)
{
    const double ms = std::floor((seconds + 0.0001) * 1000);
    if (!(ms > 0))
        return 0;
    return ms >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                 : static_cast<int>(ms);
}

int heldMilliseconds(double seconds)
{
    const double ms = EditorRules::roundToStep(secondsToMilliseconds(seconds), StepMilliseconds,
                                               EditorRules::Ties::Up);
    return static_cast<int>(std::min<double>(ms, std::numeric_limits<int>::max()));
}

double heldValue(Field field, double value)
{
    return isWhole(field) ? value : heldMilliseconds(value) / 1000.0;
}

int previewMilliseconds(double seconds)
{
    const double ms = std::floor(seconds * 1000);
    if (!(ms > 0))
        return 0;
    return ms >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                 : static_cast<int>(ms);
}

int scaleOf(int highMs, int lowMs)
{
    return std::max(0, std::max(highMs, lowMs)) / ScaleSteps + ShortestDrawnMs;
}

int pixelsOf(int ms, int scale)
{
    scale = std::max(scale, ShortestDrawnMs);
    if (ms >= ShortestDrawnMs && ms < scale)
        return 1;
    return std::max(0, ms) / scale;
}

Preview previewOf(int high, int low, int tristate, int waves, int width)
{
    high = std::clamp(high, 0, MaxWidth);
    low = std::clamp(low, 0, MaxWidth);
    width = std::clamp(width, 0, MaxWidth);
    waves = std::max(waves, 0);
    if (tristate <= 0)
        return plainWave(high, low, width);
    return tristateWave(high, low, waves, width);
}

Preview previewOfFields(double highSeconds, double lowSeconds, int tristate, int waves, int width)
{
    const int highMs = previewMilliseconds(highSeconds);
    const int lowMs = previewMilliseconds(lowSeconds);
    const int scale = scaleOf(highMs, lowMs);
    return previewOf(pixelsOf(highMs, scale), pixelsOf(lowMs, scale), tristate, waves, width);
}

} // namespace EmulationWave
