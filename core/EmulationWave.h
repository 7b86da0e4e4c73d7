#pragma once

#include <QLocale>
#include <QPoint>
#include <QString>
#include <QVector>

#include <optional>

// The four numbers of a built lambda emulation wave, as the ECU takes them
// (parameters 5 to 8).
struct EmulationValues
{
    int highMs = 0;
    int lowMs = 0;
    int tristateSeconds = 0;
    int waves = 1;
};

// The lambda emulation editor's numbers and the geometry of its preview,
// free of any widget so that they can be checked on their own.
namespace EmulationWave {

// The editor's four fields.
enum class Field
{
    High,     // seconds, with decimals
    Low,      // seconds, with decimals
    Tristate, // whole seconds
    Waves,    // count
};
constexpr int FieldCount = 4;

// The largest value a field takes: 5.1, 5.1, 1310, 255.
double upperLimit(Field field);
// Tristate and waves take whole numbers only.
bool isWhole(Field field);

// The value of a field's text when it is valid: a number from 0 to the
// field's limit, written with the locale's decimal separator, and for a whole
// field digits only (no separator, no sign). Nothing otherwise.
std::optional<double> validValue(Field field, const QString& text,
                                 const QLocale& locale = QLocale());
// The value brought into the field's range: below 0 becomes 0, above the
// limit the limit; a whole field drops its fraction.
double clampToField(Field field, double value);
// The text a field shows for a value: general format for the times, a whole
// number for the others.
QString fieldText(Field field, double value, const QLocale& locale = QLocale());

// Seconds as the ECU takes them: floor((seconds + 0.0001) * 1000), so that a
// time typed as 0.36 is 360 ms and not 359.
int secondsToMilliseconds(double seconds);

// The ECU keeps the high and low times in steps of 20 ms.
constexpr int StepMilliseconds = 20;
// The milliseconds the ECU holds for a typed time: secondsToMilliseconds
// rounded to the nearest step, halfway up, as the editors round a typed
// value to their step (0.37 s -> 380 ms, 0.01 s -> 20 ms, 0.009 s -> 0).
int heldMilliseconds(double seconds);
// A field's value as the ECU holds it: the times on the step grid, in
// seconds; the whole fields unchanged.
double heldValue(Field field, double value);

// ---------------------------------------------------------------- preview

constexpr int HighLevel = 30;
constexpr int LowLevel = 70;
constexpr int TristateLevel = 50;
// The preview leaves this much room at each side.
constexpr int Margin = 30;
// Length of the red tristate pause and of the centred tristate mark.
constexpr int TristateWidth = 30;
// Length of the dotted lines that stand for "more of the same".
constexpr int ContinuationWidth = 80;

// A time read for the preview: floor(seconds * 1000).
int previewMilliseconds(double seconds);
// Milliseconds per pixel: floor(max(highMs, lowMs) / 255) + 20, never below 20.
int scaleOf(int highMs, int lowMs);
// Pixels of a time: times under 20 ms draw nothing, times from 20 ms to one
// pixel draw one pixel, longer ones floor(ms / scale).
int pixelsOf(int ms, int scale);

struct Stroke
{
    enum Style
    {
        Solid2Yellow,  // the wave: yellow, solid, 2 pixels
        Dotted1Red,    // the tristate level: red, dotted, 1 pixel
        Dotted1Yellow, // the wave going on: yellow, dotted, 1 pixel
    };
    Style style = Solid2Yellow;
    QVector<QPoint> points; // one polyline, at least two points

    bool operator==(const Stroke& other) const
    {
        return style == other.style && points == other.points;
    }
};

struct Preview
{
    // False when no wave can be drawn: the panel shows "MessNonDisp" instead.
    bool drawable = false;
    QVector<Stroke> strokes;
};

// The preview of a wave with high and low half periods of high and low
// pixels, tristate seconds of pause (0: none) and waves waves between two
// pauses, on a paint box width pixels wide. Negative inputs count as 0.
Preview previewOf(int high, int low, int tristate, int waves, int width);
// The same from the field values (times in seconds).
Preview previewOfFields(double highSeconds, double lowSeconds, int tristate, int waves, int width);

} // namespace EmulationWave
