#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

// The rules every configuration editor applies to a typed number, kept free
// of widgets so that the program and the command-line companion share them.
namespace EditorRules {

enum class Ties
{
    Up,  // a value halfway between two steps goes to the upper one
    Down // ... to the lower one
};

// The multiple of step nearest to value. Both neighbours are computed from
// value / step in double precision, so the result is exactly what the ECU
// round trip expects. A step of 0 or less, or a value that is not finite or
// so large that value / step is not, comes back unchanged.
double roundToStep(double value, double step, Ties ties);

// The state of an edit field when a character is typed.
struct FieldState
{
    QString text;
    int selectionStart = 0; // the caret when nothing is selected
    int selectionLength = 0;
};

// Whether a typed character may go in: digits and Backspace always; the
// decimal separator when the text holds none outside the selection; "-" only
// at position 0, only when negative values are allowed, and only when no
// other "-" stands outside the selection. Everything else is dropped.
bool acceptsCharacter(QChar typed, const FieldState& field, QChar decimalSeparator,
                      bool negativeAllowed);

// The character a key types into a number: the point and the keypad's
// decimal key both type the system's decimal separator, so that "1.5"
// typed on a system that writes "1,5" is not silently "15". Every other
// character is itself.
QChar typedCharacter(QChar typed, bool keypad, QChar decimalSeparator);

// The range hint shown beside a field: " (min; max unit) ", or
// " (min; max) " without a unit; numbers in general format.
QString hintText(double minimum, double maximum, const QString& unit,
                 const QLocale& locale = QLocale());

} // namespace EditorRules
