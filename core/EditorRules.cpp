/*
 * Implements the widget-free number rules. It rounds a value to a step grid, and it filters each
 * typed character against the text that stays outside the selection. It also maps the decimal keys
 * to the locale's separator and builds range hints with NumberFormat's general format.
 */
#include "EditorRules.h"

#include "GeneralFormat.h"

#include <QLocale>

#include <cmath>

namespace EditorRules {

double roundToStep(double value, double step, Ties ties)
{
    const double quotient = value / step;
    // This is tested after the division, so a zero or NaN step and a non-finite value all come
    // back unchanged.
    if (!(step > 0) || !std::isfinite(quotient))
        return value;
    const double up = std::ceil(quotient) * step;
    const double down = std::floor(quotient) * step;
    const double below = value - down;
    const double above = up - value;
    // For 0.25 on a 0.5 step, both distances are 0.25: Up gives 0.5 and Down gives 0.
    if (ties == Ties::Up)
        return below < above ? down : up;
    return below <= above ? down : up;
}

namespace {

// The text outside the selection.
QString unselectedText(const FieldState& field)
{
    QString rest = field.text;
    // The start is clamped so that a caret past the end of the text cannot make remove start
    // outside the string.
    const int start = qBound(0, field.selectionStart, int(rest.size()));
    rest.remove(start, qMax(0, field.selectionLength));
    return rest;
}

} // namespace

bool acceptsCharacter(QChar typed, const FieldState& field, QChar decimalSeparator,
                      bool negativeAllowed)
{
    if ((typed >= QLatin1Char('0') && typed <= QLatin1Char('9')) || typed == QLatin1Char('\b'))
        return true;
    const QString rest = unselectedText(field);
    if (typed == decimalSeparator)
        return !rest.contains(decimalSeparator);
    // Only the text outside the selection counts, so typing "-" over a selected "-" at the start
    // is allowed.
    if (typed == QLatin1Char('-'))
        return negativeAllowed && field.selectionStart == 0 && !rest.contains(QLatin1Char('-'));
    return false;
}

QChar typedCharacter(QChar typed, bool keypad, QChar decimalSeparator)
{
    const bool decimalKey = typed == QLatin1Char('.') || (keypad && typed == QLatin1Char(','));
    return decimalKey ? decimalSeparator : typed;
}

QString hintText(double minimum, double maximum, const QString& unit, const QLocale& locale)
{
    QString text = QStringLiteral(" (") + NumberFormat::formatGeneral(minimum, locale) +
                   QStringLiteral("; ") + NumberFormat::formatGeneral(maximum, locale);
    if (!unit.isEmpty())
        text += QLatin1Char(' ') + unit;
    return text + QStringLiteral(") ");
}

} // namespace EditorRules
