#include "DialogKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace Platform {

namespace {

bool isEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

bool stepFieldFocus(const QKeyEvent* event)
{
    const bool forward = isEnter(event) || event->key() == Qt::Key_Down;
    if (!forward && event->key() != Qt::Key_Up)
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    // The widget's own Tab handling walks the tab order as the user would.
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(focus, &tab);
    return true;
}

bool pressFocusedButton(const QKeyEvent* event)
{
    if (!isEnter(event))
        return false;
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

} // namespace Platform
