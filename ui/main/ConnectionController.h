#pragma once

#include "ConnectionSequence.h"
#include "EcuSession.h"
#include "ReconnectionWatch.h"
#include "TFormMain.h"

#include <QObject>
#include <QString>

#include <optional>

class QTimer;
class TFormAttesa;

// The connection workflow of the main window: connecting, reading the whole
// configuration (kept as a backup), the question about changes not sent,
// and the watch that reconnects on its own after the ECU was lost. It hears
// the session's news of the link whichever window is on top. The main
// window is the owner of its boxes and progress windows and gives it its
// texts.
class ConnectionController : public QObject
{
    Q_OBJECT

public:
    ConnectionController(TFormMain& window, EcuSession& session);

    EcuSession& session() const { return m_session; }
    bool isLinkConnected() const { return m_session.isLinkConnected(); }

    // Demo mode: the link is left alone and its reports change nothing.
    bool demoMode() const { return m_session.demoMode(); }
    void setDemoMode(bool on);

    const IdentificationBlock& identification() const { return m_identification; }
    void keepIdentification(const IdentificationBlock& identification)
    {
        m_identification = identification;
    }
    // After an accepted ECU: keeps its identification, and the session fits
    // the layout to it.
    void acceptEcu(const IdentificationBlock& identification);
    // The kept text that tells why a connection was not made.
    static TFormMain::KeptText connectionFailureText(ConnectionSequence::Result result);

    // The "Connetti" command: the connection sequence, then the whole read
    // under a progress window.
    void connectAndRead();
    // The "Disconnetti" command: the user's own disconnection is no loss
    // to watch for.
    void disconnect();

    // A progress window, shown over the others; it follows the session's
    // read progress. Closed by its owner, which then takes the focus back.
    void showProgressWindow(TFormAttesa& window);
    void closeProgressWindow(TFormAttesa& window);
    // The texts of the progress window of a whole read.
    void prepareReadProgress(TFormAttesa& progress) const;
    // Reads the whole configuration from the ECU: a complete read is kept as
    // a backup and told to every open window; one that broke off is
    // reported. True when complete.
    bool readWholeConfiguration(TFormAttesa* progress, const QString& caption);
    // A whole read that broke off: the progress window (if any) closes
    // without claiming completion, and the user is told.
    void reportIncompleteRead(TFormAttesa* progress, const QString& caption);

    // Back on its own after the ECU was lost, or when it was not there at
    // the start: once a second, while watching, the port is tried briefly;
    // an ECU that answers goes through the connection sequence. The same ECU
    // is compared with the store, another one read whole, the first one read
    // as "Connetti" reads it. What may ask the user waits until no other
    // window is open over the main one.
    const ReconnectionWatch& reconnectionWatch() const { return m_watch; }
    QTimer* reconnectionTimer() const { return m_watchTimer; }
    void watchTick();
    void stopWatching(ReconnectionWatch::Event why);
    // The start-up found no ECU: the watch connects it once it answers.
    void watchForFirstEcu();
    // Runs what waited for the windows over the main one to close.
    void settleAfterReconnection();

private:
    void linkStateChanged(EcuSession::LinkState state);
    void startWatching(ReconnectionWatch::Event why);
    // The whole read after an ECU was accepted, under a progress window.
    void readUnderProgress(const IdentificationBlock& identification, const QString& caption);
    void reconnected(const ConnectionSequence::Outcome& outcome, ReconnectionWatch::Action action);
    QString text(TFormMain::KeptText which) const { return m_window.keptText(which); }

    TFormMain& m_window;
    EcuSession& m_session;
    IdentificationBlock m_identification{};
    ReconnectionWatch m_watch;
    QTimer* m_watchTimer = nullptr;
    // An ECU came back while another window was open: its configuration is
    // settled once no window is over the main one.
    bool m_settlePending = false;
    // The refused ECU last told about, so that the watch says it once.
    std::optional<IdentificationBlock> m_lastRefused;
};
