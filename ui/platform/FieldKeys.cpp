/*
 * Key tests for digit-only fields: isEnterKey matches either Enter key, and refuseNonDigit beeps
 * on a printable non-digit typed without modifiers and returns true so the caller drops the key.
 */
#include "FieldKeys.h"

#include "Beep.h"

#include <QKeyEvent>

#include <algorithm>

namespace Platform {

namespace {

// Local to this file: the first character is printable and no Ctrl, Alt or Meta is held.
bool typesCharacter(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    return !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isDigits(const QString& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

bool isEnterKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool refuseNonDigit(const QKeyEvent* event)
{
    // A key that types several characters passes only when all of them are digits.
    if (!typesCharacter(event) || isDigits(event->text()))
        return false;
    beep();
    return true;
}

} // namespace Platform
