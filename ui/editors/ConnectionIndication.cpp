#include "ConnectionIndication.h"

#include "EcuLink.h"
#include "platform/WindowMessages.h"

#include <QEvent>
#include <QWidget>

ConnectionIndication::ConnectionIndication(QWidget* window, EcuLink* link)
    : QObject(window), m_window(window), m_link(link)
{
    window->installEventFilter(this);
}

bool ConnectionIndication::linkConnected() const
{
    return m_link && m_link->IsConnected() != 0;
}

void ConnectionIndication::refresh()
{
    show(linkConnected());
}

void ConnectionIndication::show(bool connected)
{
    for (QWidget* widget : qAsConst(m_widgets))
        widget->setVisible(!connected);
    if (changed)
        changed(connected);
    m_window->update();
}

bool ConnectionIndication::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::WindowActivate) {
        refresh();
        return false;
    }
    if (const auto* message = Platform::WindowMessage::match(event, Platform::WM_LINKSTATE)) {
        show(message->lParam() != 0);
        return true;
    }
    return false;
}
