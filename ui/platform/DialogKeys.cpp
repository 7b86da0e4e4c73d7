/*
 * Classifies key events for the small dialogs' fields and acts on some of them. stepFieldFocus
 * turns Enter, Down and Up into a synthetic Tab or Backtab sent to the focused widget,
 * pressFocusedButton clicks a focused, enabled button on Enter, and refuseNonDigit beeps on a
 * typed non-digit. Each returns true when it handled the key, so the caller's key handling can
 * drop it.
 */
#include "DialogKeys.h"

#include "Beep.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace Platform {

bool isEnterKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool stepFieldFocus(const QKeyEvent* event)
{
    // Enter and Down go forward and Up goes back; any other key is left alone.
    const bool forward = isEnterKey(event) || event->key() == Qt::Key_Down;
    if (!forward && event->key() != Qt::Key_Up)
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    // The widget's own Tab handling walks the tab order as the user would.
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    // sendEvent delivers synchronously, so the focus has moved by the time this returns.
    QCoreApplication::sendEvent(focus, &tab);
    return true;
}

bool pressFocusedButton(const QKeyEvent* event)
{
    if (!isEnterKey(event))
        return false;
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

bool typesCharacter(const QKeyEvent* event)
{
    const QString text = event->text();
    // Only the first character is tested for printability; Esc, for example, types a control
    // character and is rejected here.
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    // A printable character with Ctrl, Alt or Meta held is a shortcut, not typing.
    return !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isDigits(const QString& text)
{
    // An empty text gives true; refuseNonDigit never passes one, since typesCharacter has already
    // turned it away.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

bool refuseNonDigit(const QKeyEvent* event)
{
    if (!typesCharacter(event) || isDigits(event->text()))
        return false;
    beep();
    return true;
}

} // namespace Platform
