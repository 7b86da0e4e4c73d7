#pragma once

#include "ConnectionSequence.h"
#include "ReconnectionWatch.h"
#include "TFormMain.h"

#include <QObject>
#include <QString>

#include <optional>

class ConfCar;
class EcuLink;
class QTimer;
class TFormAttesa;

// The connection workflow of the main window: connecting, reading the whole
// configuration (kept as a backup), the question about changes not sent,
// and the watch that reconnects on its own after the ECU was lost. The main
// window is the owner of its boxes and progress windows and gives it its
// texts; what the status bar and the menu show comes back as signals.
class ConnectionController : public QObject
{
    Q_OBJECT

public:
    // store and link may be null (no link library): nothing is then tried.
    ConnectionController(TFormMain& window, ConfCar* store, EcuLink* link);

    ConfCar* store() const { return m_store; }
    EcuLink* link() const { return m_link; }
    bool isLinkConnected() const;

    // Demo mode: the link is left alone and its state messages are ignored.
    bool demoMode() const { return m_demoMode; }
    void setDemoMode(bool on);

    const IdentificationBlock& identification() const { return m_identification; }
    void keepIdentification(const IdentificationBlock& identification)
    {
        m_identification = identification;
    }
    // After an accepted ECU: keeps its identification (here, and in the
    // store for the backups) and tells the window, which fits its menu.
    void acceptEcu(const IdentificationBlock& identification);
    // The kept text that tells why a connection was not made.
    static TFormMain::KeptText connectionFailureText(ConnectionSequence::Result result);

    // The "Connetti" command: the connection sequence, then the whole read
    // under a progress window.
    void connectAndRead();
    // The "Disconnetti" command: the user's own disconnection is no loss
    // to watch for.
    void disconnect();
    // WM_LINKSTATE: the link reports its state.
    void linkStateReported(bool connected);
    // Brings what the window shows in line with the link.
    void refreshLinkState();

    // A progress window, shown and made active so that WM_PROGRESS reaches
    // it; closed by its owner, which becomes active again when visible.
    void showProgressWindow(TFormAttesa& window);
    void closeProgressWindow(TFormAttesa& window);
    // The texts of the progress window of a whole read.
    void prepareReadProgress(TFormAttesa& progress) const;
    // Reads the whole configuration from the ECU: a complete read is kept as
    // a backup; one that broke off is reported. True when complete.
    bool readWholeConfiguration(TFormAttesa* progress, const QString& caption);
    // A whole read that broke off: the progress window (if any) closes
    // without claiming completion, and the user is told.
    void reportIncompleteRead(TFormAttesa* progress, const QString& caption);

    // Back on its own after the ECU was lost: once a second, while
    // watching, the port is tried briefly; an ECU that answers goes through
    // the connection sequence. The same ECU is compared with the store,
    // another one read whole. What may ask the user waits until no other
    // window is open over the main one.
    const ReconnectionWatch& reconnectionWatch() const { return m_watch; }
    QTimer* reconnectionTimer() const { return m_watchTimer; }
    void watchTick();
    void stopWatching(ReconnectionWatch::Event why);
    // Runs what waited for the main window to be active again.
    void settleAfterReconnection();

signals:
    // The link's state as the window shows it; port: its name when connected.
    void linkStateShown(bool connected, const QString& port);
    // An ECU was accepted: the menu fits its kind.
    void ecuAccepted(const IdentificationBlock& identification);
    // The store may hold, or no longer hold, changes not sent.
    void unsentChangesMayHaveChanged();

private:
    void reconnected(const ConnectionSequence::Outcome& outcome, ReconnectionWatch::Action action);
    QString text(TFormMain::KeptText which) const { return m_window.keptText(which); }

    TFormMain& m_window;
    ConfCar* m_store = nullptr;
    EcuLink* m_link = nullptr;
    IdentificationBlock m_identification{};
    bool m_demoMode = false;
    // What the window shows, so that a report of the same state is no change.
    bool m_shownConnected = false;
    ReconnectionWatch m_watch;
    QTimer* m_watchTimer = nullptr;
    // An ECU came back while another window was open: its configuration is
    // settled once the main window is active again.
    bool m_settlePending = false;
    // The refused ECU last told about, so that the watch says it once.
    std::optional<IdentificationBlock> m_lastRefused;
};
