#pragma once

#include "ConfCar.h"
#include "EcuLink.h"

#include <QEvent>
#include <QtGlobal>

class QWidget;

// The application-defined window messages, as QEvents carrying the message
// number with its two parameters.
namespace Platform {

constexpr int WindowMessageBase = 0x8000; // WM_APP
// The link's connection state changed; LParam nonzero when connected.
constexpr int WM_LINKSTATE = WindowMessageBase + 400;
// The bulk read's progress: (n, 1) advance by n; (n, 0) set to n.
constexpr int WM_PROGRESS = WindowMessageBase + 401;
// The store now holds another configuration (another ECU came back while a
// window was open): a window showing the store fills itself again.
constexpr int WM_STORECHANGED = WindowMessageBase + 402;

class WindowMessage : public QEvent
{
public:
    WindowMessage(int message, qintptr wParam, qintptr lParam);

    int message() const { return m_message; }
    qintptr wParam() const { return m_wParam; }
    qintptr lParam() const { return m_lParam; }

    // The one event type of every window message.
    static QEvent::Type eventType();
    // The event as that message, or null when it is something else. Use in
    // a window's event():
    //   if (auto m = WindowMessage::match(event, WM_LINKSTATE)) { ...; return true; }
    static const WindowMessage* match(const QEvent* event, int message);

private:
    int m_message;
    qintptr m_wParam;
    qintptr m_lParam;
};

// The window that messages go to: the active window; while the program is in
// the background, its modal window, else its visible main window; null when
// there is none.
QWidget* messageTarget();

// Delivers the message now (like SendMessage); false when there was no
// target or the target did not handle it.
bool sendToActiveWindow(int message, qintptr wParam, qintptr lParam);
// Queues the message for the target (like PostMessage); false when there
// was no target.
bool postToActiveWindow(int message, qintptr wParam, qintptr lParam);

// Attached to the link: each connection change becomes a posted WM_LINKSTATE
// (WParam 0, LParam 1 connected / 0 not).
class LinkStateReporter final : public LinkScreen
{
public:
    void LinkStateChanged(bool connected) override;
};

// Attached to ConfCar: each progress report is sent as WM_PROGRESS.
class ProgressReporter final : public ProgressSink
{
public:
    void Progress(int wParam, int lParam) override;
};

} // namespace Platform
