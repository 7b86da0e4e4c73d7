/*
 * Shows a window's not-connected widgets exactly while the session's link is down. The link-state
 * signal and refresh both go through show, which also calls the optional changed callback and
 * repaints the window.
 */
#include "ConnectionIndication.h"

#include "EcuSession.h"

#include <QWidget>

ConnectionIndication::ConnectionIndication(QWidget* window, EcuSession& session)
    : QObject(window), m_window(window), m_session(session)
{
    connect(&session, &EcuSession::linkStateChanged, this,
            [this](EcuSession::LinkState state) { show(EcuSession::isConnectedState(state)); });
}

void ConnectionIndication::setWidgets(const QList<QWidget*>& widgets)
{
    // Unlike show, this only sets visibility: changed is not called and nothing is repainted.
    m_widgets = widgets;
    const bool connected = linkConnected();
    for (QWidget* widget : qAsConst(m_widgets))
        widget->setVisible(!connected);
}

bool ConnectionIndication::linkConnected() const
{
    return m_session.isLinkConnected();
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
