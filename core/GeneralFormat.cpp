/*
 * Writes doubles with up to 15 significant digits and the locale's decimal separator, and parses
 * numbers written the same way. decimalDigits prints the magnitude in scientific notation and
 * splits it into digits and exponent. formatGeneral uses that exponent to choose plain or E
 * notation. parseNumber checks the text against a pattern built on the same separator, then
 * converts it with the C locale.
 */
#include "GeneralFormat.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>

namespace NumberFormat {
namespace {

constexpr int SignificantDigits = 15;

// The value's significant digits (no trailing zeros) and the decimal
// exponent of the first one: 1234.5 gives "12345" and 3.
void decimalDigits(double magnitude, QString* digits, int* exponent)
{
    char buffer[40];
    // With a precision of 14 there are 15 significant digits, so 1234.5 prints as
    // "1.23450000000000e+03" and 0.1 does not show its binary tail.
    std::snprintf(buffer, sizeof buffer, "%.*e", SignificantDigits - 1, magnitude);
    const QString text = QString::fromLatin1(buffer);
    const int e = text.indexOf(QLatin1Char('e'));
    QString mantissa = text.left(e);
    mantissa.remove(QLatin1Char('.'));
    while (mantissa.size() > 1 && mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);
    *digits = mantissa;
    *exponent = text.mid(e + 1).toInt();
}

} // namespace

QChar decimalSeparator(const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    // An empty decimal point falls back to '.'.
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

QString formatGeneral(double value, const QLocale& locale)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    const QChar separator = decimalSeparator(locale);
    QString digits;
    int exponent = 0;
    decimalDigits(std::fabs(value), &digits, &exponent);
    const QString sign = value < 0 ? QStringLiteral("-") : QString();

    // E notation is used from 15 integer digits up, or below 0.00001: 0.000001 gives "1E-6".
    if (exponent >= SignificantDigits || std::fabs(value) < 0.00001) {
        QString mantissa = digits.left(1);
        if (digits.size() > 1)
            mantissa += separator + digits.mid(1);
        return sign + mantissa + QLatin1Char('E') + QString::number(exponent);
    }
    // For 0.0025 the digits are "25" and the exponent is -3, which gives two zeros after the
    // separator: "0.0025".
    if (exponent < 0)
        return sign + QLatin1Char('0') + separator + QString(-exponent - 1, QLatin1Char('0')) +
               digits;
    const int integerDigits = exponent + 1;
    // For 1200 the digits are "12" and the exponent is 3, so two zeros pad the four integer
    // digits.
    if (digits.size() <= integerDigits)
        return sign + digits + QString(integerDigits - digits.size(), QLatin1Char('0'));
    return sign + digits.left(integerDigits) + separator + digits.mid(integerDigits);
}

bool parseNumber(const QString& text, double* value, const QLocale& locale)
{
    const QString separator = QRegularExpression::escape(QString(decimalSeparator(locale)));
    // Accepts an optional sign, then digits with an optional fraction, or a fraction led by the
    // separator, then an optional exponent; group separators and a lone separator fail.
    const QRegularExpression pattern(
        QStringLiteral("^[+-]?(\\d+(%1\\d*)?|%1\\d+)([eE][+-]?\\d+)?$").arg(separator));
    QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return false;
    // Swapping in '.' lets the C locale convert the number whatever the user's locale is.
    trimmed.replace(decimalSeparator(locale), QLatin1Char('.'));
    bool ok = false;
    const double result = QLocale::c().toDouble(trimmed, &ok);
    // Overflowing text such as "1e400" is refused rather than stored as infinity.
    if (!ok || !std::isfinite(result))
        return false;
    // A null value pointer only checks the text.
    if (value)
        *value = result;
    return true;
}

} // namespace NumberFormat
