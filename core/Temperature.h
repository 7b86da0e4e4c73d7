#pragma once

// Conversion between the ECU's 8-bit thermistor counts and degrees Celsius.

// Marks a temperature that is not available.
constexpr double TemperatureNotAvailable = -1000.0;

// Degrees for a count 0..255; -1000 for count 255. Counts 253 and 254 lie
// beyond the curve's coldest point and give its end, -55 degrees.
double CountToDegrees(int count);

// Count for a temperature. Temperatures outside -55..180 degrees are taken
// as the nearest end of the curve.
int DegreesToCount(float degrees);
