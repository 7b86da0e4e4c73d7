#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

namespace NumberFormat {

// The decimal separator of the locale (default: the system's, or the one a
// test set with QLocale::setDefault).
QChar decimalSeparator(const QLocale& locale = QLocale());

// "General format": the shortest text with up to 15 significant digits, no
// trailing zeros, no separator for whole numbers, no thousands separators;
// scientific ("1,5E20", "1E-7") when the value is below 0.00001 or has more
// than 15 digits before the separator. 0.1 + 0.2 gives "0,3" on an Italian
// system.
QString formatGeneral(double value, const QLocale& locale = QLocale());

// Reads a number written with the locale's decimal separator (no thousands
// separators); false when the text is not a number.
bool parseNumber(const QString& text, double* value, const QLocale& locale = QLocale());

} // namespace NumberFormat
