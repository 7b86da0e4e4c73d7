#pragma once

#include <QList>
#include <QObject>

#include <functional>

class EcuSession;
class QWidget;

// A window's "not connected" indication: its widgets are shown exactly
// while the link is not connected. It hears the session's news of the link
// for as long as the window lives, whichever window is on top.
class ConnectionIndication : public QObject
{
    Q_OBJECT

public:
    ConnectionIndication(QWidget* window, EcuSession& session);

    // The widgets that say "not connected", shown at once as the link is.
    void setWidgets(const QList<QWidget*>& widgets);
    // Called after every change of the shown state, with the new state.
    std::function<void(bool connected)> changed;

    bool linkConnected() const;
    // Shows the state the link is in now.
    void refresh();
    void show(bool connected);

private:
    QWidget* m_window;
    EcuSession& m_session;
    QList<QWidget*> m_widgets;
};
