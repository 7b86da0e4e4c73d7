/*
 * Carries application-defined messages as one registered QEvent type holding the message number
 * and two parameters, and delivers them to the window that messageTarget() picks. Sending runs the
 * target's handler at once with a stack event; posting queues a heap event for the event loop. The
 * two reporter classes turn link-state and progress callbacks into these messages.
 */
#include "WindowMessages.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

namespace Platform {

WindowMessage::WindowMessage(int message, qintptr wParam, qintptr lParam)
    : QEvent(eventType()), m_message(message), m_wParam(wParam), m_lParam(lParam)
{
}

QEvent::Type WindowMessage::eventType()
{
    // Registered on the first call only, so every WindowMessage shares one type number for the
    // program's lifetime.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

const WindowMessage* WindowMessage::match(const QEvent* event, int message)
{
    if (!event || event->type() != eventType())
        return nullptr;
    // The type check above is what permits this static_cast.
    auto* windowMessage = static_cast<const WindowMessage*>(event);
    return windowMessage->message() == message ? windowMessage : nullptr;
}

QWidget* messageTarget()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // The program is in the background: its window that would be active.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible() && qobject_cast<QMainWindow*>(window))
            return window;
    }
    return nullptr;
}

bool sendToActiveWindow(int message, qintptr wParam, qintptr lParam)
{
    QWidget* target = messageTarget();
    if (!target)
        return false;
    // A stack event is enough here because sendEvent returns only after the target has handled it.
    WindowMessage event(message, wParam, lParam);
    return QCoreApplication::sendEvent(target, &event);
}

bool postToActiveWindow(int message, qintptr wParam, qintptr lParam)
{
    QWidget* target = messageTarget();
    if (!target)
        return false;
    // postEvent takes ownership of the heap event and deletes it after delivery.
    QCoreApplication::postEvent(target, new WindowMessage(message, wParam, lParam));
    return true;
}

void LinkStateReporter::LinkStateChanged(bool connected)
{
    postToActiveWindow(WM_LINKSTATE, 0, connected ? 1 : 0);
}

void ProgressReporter::Progress(int wParam, int lParam)
{
    sendToActiveWindow(WM_PROGRESS, wParam, lParam);
}

} // namespace Platform
