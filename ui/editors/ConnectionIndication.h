#pragma once

#include <QList>
#include <QObject>

#include <functional>

class EcuLink;
class QWidget;

// A window's "not connected" indication: its widgets are shown exactly
// while the link is not connected. The link's own report reaches only the
// window in front, so the state is also looked at each time the window
// becomes active again (after the live view, a dialog or a message box).
class ConnectionIndication : public QObject
{
    Q_OBJECT

public:
    ConnectionIndication(QWidget* window, EcuLink* link);

    void setWidgets(const QList<QWidget*>& widgets) { m_widgets = widgets; }
    // Called after every change of the shown state, with the new state.
    std::function<void(bool connected)> changed;

    bool linkConnected() const;
    // Shows the state the link reports now.
    void refresh();
    void show(bool connected);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    EcuLink* m_link;
    QList<QWidget*> m_widgets;
};
