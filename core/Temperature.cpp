#include "Temperature.h"

#include <cmath>

namespace {
// Thermistor resistance relative to its value at 25 degrees, for -55, -50,
// ... 180 degrees.
constexpr float ratioTable[48] = {
    97.578f,  67.65f,   47.538f,  33.831f,  24.359f,  17.753f,  13.067f,  9.7228f,
    7.3006f,  5.5361f,  4.2332f,  3.266f,   2.5392f,  1.9902f,  1.5709f,  1.2492f,
    1.0f,     0.805f,   0.65326f, 0.5329f,  0.4371f,  0.36f,    0.299f,   0.2493f,
    0.2088f,  0.1757f,  0.148f,   0.1262f,  0.1076f,  0.09215f, 0.07922f, 0.0683f,
    0.05924f, 0.05153f, 0.04492f, 0.0392f,  0.0343f,  0.03018f, 0.02665f, 0.023594f,
    0.0209f,  0.0186f,  0.0166f,  0.01486f, 0.01332f, 0.01198f, 0.01079f, 0.00974f,
};
constexpr int tableSize = 48;
constexpr int firstDegrees = -55;
constexpr int stepDegrees = 5;
constexpr int lastDegrees = firstDegrees + stepDegrees * (tableSize - 1); // 180
// The divider's two resistors.
constexpr int dividerNumerator = 4700;
constexpr int dividerDenominator = 4700;
} // namespace

namespace {
int countFromRatio(float ratio)
{
    return int(std::trunc(255.0L * dividerDenominator * ratio /
                              ((long double)dividerDenominator * ratio + dividerNumerator) +
                          0.5L));
}
} // namespace

double CountToDegrees(int count)
{
    if (count >= 255)
        return TemperatureNotAvailable;
    if (count < 0)
        count = 0;
    const float ratio =
        float(double(count * dividerNumerator) / double((255 - count) * dividerDenominator));
    int index = tableSize - 1;
    for (int i = 0; i < tableSize; ++i) {
        if (ratio >= ratioTable[i]) {
            index = i;
            break;
        }
    }
    // Counts 253 and 254 read at or above the coldest point: there is no
    // segment before it, so they give the curve's end.
    if (index == 0)
        return firstDegrees;
    const long double fraction = ((long double)ratio - ratioTable[index]) /
                                 ((long double)ratioTable[index - 1] - ratioTable[index]);
    return double(firstDegrees + stepDegrees * (index - fraction));
}

int DegreesToCount(float degrees)
{
    // The interpolation needs a point on either side: keep to the table.
    if (!(degrees >= float(firstDegrees)))
        degrees = float(firstDegrees);
    if (degrees >= float(lastDegrees))
        return countFromRatio(ratioTable[tableSize - 1]);
    const float offset = degrees - float(firstDegrees);
    const float position = offset / float(stepDegrees);
    const int index = int((long double)offset / stepDegrees);
    const float ratio =
        float(ratioTable[index] + ((long double)position - index) *
                                      ((long double)ratioTable[index + 1] - ratioTable[index]));
    return countFromRatio(ratio);
}
