/*
 * Connects to the ECU, reads its configuration under a progress window, and watches for the link
 * to return after a loss. ReconnectionWatch decides what each event means. A one-second timer
 * drives the probes through watchTick, and reconnected acts on the resulting action.
 * m_settlePending carries a same-ECU comparison across ticks until no modal window is open.
 * acceptEcu is the shared step that every accepted connection takes before reading or comparing.
 */
#include "ConnectionController.h"

#include "TFormAttesa.h"

#include "ConfCar.h"
#include "ConfigurationBackups.h"
#include "EcuLink.h"
#include "files/UnsentChanges.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QTimer>

ConnectionController::ConnectionController(TFormMain& window, EcuSession& session)
    : QObject(&window), m_window(window), m_session(session)
{
    m_watchTimer = new QTimer(this);
    m_watchTimer->setObjectName(QStringLiteral("TimerRiconnessione"));
    // Probes happen once per second while watching or while a comparison waits.
    m_watchTimer->setInterval(1000);
    connect(m_watchTimer, &QTimer::timeout, this, &ConnectionController::watchTick);
    connect(&session, &EcuSession::linkStateChanged, this, &ConnectionController::linkStateChanged);
}

void ConnectionController::setDemoMode(bool on)
{
    m_session.setDemoMode(on);
    // Demo mode has no ECU to wait for, so watching ends.
    if (on)
        stopWatching(ReconnectionWatch::Event::Stop);
}

TFormMain::KeptText ConnectionController::connectionFailureText(ConnectionSequence::Result result)
{
    switch (result) {
    case ConnectionSequence::Result::NoIdentification:
        return TFormMain::KeptMessErrVersioneCpu;
    case ConnectionSequence::Result::Refused:
        return TFormMain::KeptMessCpuErrata;
    default:
        // Every other failure result gets the general connection error text.
        return TFormMain::KeptMessErrConn;
    }
}

void ConnectionController::acceptEcu(const IdentificationBlock& identification)
{
    // The watch is told first, then the timer stops and any waiting comparison is dropped, because
    // a fresh acceptance replaces it.
    m_watch.handle(ReconnectionWatch::Event::Accepted);
    m_watchTimer->stop();
    m_settlePending = false;
    keepIdentification(identification);
    m_session.acceptIdentification(identification);
}

// ---------------------------------------------------------------------------
// Connecting and reading

void ConnectionController::connectAndRead()
{
    EcuLink* link = m_session.link();
    // Without a link or a store, the call returns silently with no message.
    if (!link || !m_session.store())
        return;
    const QString caption = m_window.windowTitle();
    const ConnectionSequence::Outcome outcome = ConnectionSequence::run(*link);
    if (!outcome.accepted()) {
        Platform::showError(&m_window, text(connectionFailureText(outcome.result)), caption);
        return;
    }
    acceptEcu(outcome.identification);
    readUnderProgress(outcome.identification, caption);
}

void ConnectionController::readUnderProgress(const IdentificationBlock& identification,
                                             const QString& caption)
{
    // The main window is repainted before the read blocks, so it is not left half drawn under the
    // progress window.
    m_window.repaint();
    TFormAttesa progress(&m_window, m_session);
    prepareReadProgress(progress);
    // The first identification field is appended, so a title such as "Loading" becomes "Loading
    // (X)".
    progress.setWindowTitle(progress.windowTitle() +
                            QStringLiteral(" (%1)").arg(identification[0]));
    showProgressWindow(progress);
    // On false, reportIncompleteRead has already closed the progress window.
    if (readWholeConfiguration(&progress, caption))
        closeProgressWindow(progress);
}

void ConnectionController::disconnect()
{
    // The watch learns that the user disconnected before the session drops the link.
    stopWatching(ReconnectionWatch::Event::UserDisconnect);
    m_session.disconnect();
}

void ConnectionController::linkStateChanged(EcuSession::LinkState state)
{
    // Only a loss while the watch is Connected starts watching. Losses during a watch, or before
    // an ECU was accepted, are ignored.
    if (state == EcuSession::LinkState::Lost &&
        m_watch.state() == ReconnectionWatch::State::Connected)
        startWatching(ReconnectionWatch::Event::LinkLost);
}

void ConnectionController::startWatching(ReconnectionWatch::Event why)
{
    m_watch.handle(why);
    // The watch may refuse the event. The timer and session are started only when it has actually
    // moved to Watching.
    if (m_watch.state() != ReconnectionWatch::State::Watching)
        return;
    m_watchTimer->start();
    m_session.startedWatching();
}

void ConnectionController::watchForFirstEcu()
{
    if (!m_session.demoMode() && m_session.link() && m_session.store())
        startWatching(ReconnectionWatch::Event::NoEcuAtStart);
}

void ConnectionController::showProgressWindow(TFormAttesa& window)
{
    window.show();
    window.raise();
    window.activateWindow();
    // paintNow draws the window at once, because the read that follows blocks the event loop.
    window.paintNow();
}

void ConnectionController::closeProgressWindow(TFormAttesa& window)
{
    window.closeByOwner();
    // Focus returns to the main window only when no modal dialog is open, so an open dialog keeps
    // it.
    if (m_window.isVisible() && !QApplication::activeModalWidget())
        m_window.activateWindow();
}

void ConnectionController::prepareReadProgress(TFormAttesa& progress) const
{
    progress.setWindowTitle(text(TFormMain::KeptFinestraCaricaDati));
    progress.setMessage(text(TFormMain::KeptLabelCaricaDati));
    progress.CompletedText = text(TFormMain::KeptMessCompletato);
}

bool ConnectionController::readWholeConfiguration(TFormAttesa* progress, const QString& caption)
{
    // progress may be null, for a read without a progress window. Each use below checks for that.
    ConfCar* store = m_session.store();
    if (!store)
        return false;
    // Changes made without the ECU are never read over: the ECU's
    // configuration goes into a copy, and the user decides.
    if (store->hasUnsentChanges()) {
        // settle gets a callback that closes the progress window when it needs to, before asking
        // the user anything.
        if (UnsentChanges::settle(&m_window, m_session, caption, [this, progress] {
                if (progress)
                    closeProgressWindow(*progress);
            }))
            return true;
    } else if (m_session.backups().readAllAndKeep(*store, BackupReason::ReadAtConnection)) {
        // Only a full read replaces the store and notifies, so the open windows show the new
        // values.
        m_session.notifyStoreReplaced();
        return true;
    }
    reportIncompleteRead(progress, caption);
    return false;
}

void ConnectionController::reportIncompleteRead(TFormAttesa* progress, const QString& caption)
{
    if (progress) {
        // The window is marked incomplete before it is closed, so it closes as a failed read.
        progress->markIncomplete();
        closeProgressWindow(*progress);
    }
    Platform::showError(&m_window, text(TFormMain::KeptMessLetturaIncompleta), caption);
}

// ---------------------------------------------------------------------------
// Reconnection

void ConnectionController::stopWatching(ReconnectionWatch::Event why)
{
    m_watch.handle(why);
    m_watchTimer->stop();
}

void ConnectionController::watchTick()
{
    using Event = ReconnectionWatch::Event;
    using Action = ReconnectionWatch::Action;
    // The timer goes on after a return only while a comparison waits for
    // the windows over the main one to close.
    settleAfterReconnection();
    EcuLink* link = m_session.link();
    // Any reason to stop probing stops the timer, unless a comparison is still waiting for modal
    // windows to close.
    if (!link || !m_session.store() || m_watch.handle(Event::Tick) != Action::Probe) {
        if (!m_settlePending)
            m_watchTimer->stop();
        return;
    }
    if (!link->Probe()) {
        // A silent probe is reported and the watch goes on. The next tick probes again.
        m_watch.handle(Event::ProbeSilent);
        return;
    }
    if (m_watch.handle(Event::ProbeAnswered) != Action::RunConnection)
        return;
    const ConnectionSequence::Outcome outcome = ConnectionSequence::run(*link);
    // The event depends on whether the returning identification matches the ECU the store
    // accepted.
    const Event event = ReconnectionWatch::outcomeEvent(outcome, m_session.store()->acceptedEcu);
    const Action action = m_watch.handle(event);
    // m_lastRefused keeps the same refused ECU from raising the same error on every tick.
    if (event == Event::BackRefused && m_lastRefused != outcome.identification) {
        // Said once for this ECU; the watch goes on.
        m_lastRefused = outcome.identification;
        Platform::showError(&m_window, text(TFormMain::KeptMessCpuErrata), m_window.windowTitle());
    }
    if (action != Action::None)
        reconnected(outcome, action);
}

void ConnectionController::reconnected(const ConnectionSequence::Outcome& outcome,
                                       ReconnectionWatch::Action action)
{
    // Clearing it lets the warning appear again if a refused ECU returns after this connection.
    m_lastRefused.reset();
    acceptEcu(outcome.identification);
    const QString caption = m_window.windowTitle();
    switch (action) {
    case ReconnectionWatch::Action::FirstConnection:
        // The cable came after the start: as "Connetti" would have done.
        readUnderProgress(outcome.identification, caption);
        return;
    case ReconnectionWatch::Action::NewConnection:
        // Another car: at once, and every open window shows its values.
        Platform::showInformation(&m_window, text(TFormMain::KeptMessAltraCentralina), caption);
        // The read has no progress window, so it happens after the information message is closed.
        readWholeConfiguration(nullptr, caption);
        return;
    default:
        // Same ECU: the timer runs again so that later ticks retry the comparison, and a first
        // attempt is made now.
        m_settlePending = true;
        m_watchTimer->start();
        settleAfterReconnection();
        return;
    }
}

void ConnectionController::settleAfterReconnection()
{
    // The same ECU: a window open over the main one keeps the store it
    // shows until it closes, and the comparison waits for it.
    if (!m_settlePending || !m_session.store() || QApplication::activeModalWidget())
        return;
    // The flag is cleared before settle runs, so a tick during the comparison does not start it a
    // second time.
    m_settlePending = false;
    // The timer keeps running only when the watch has gone back to Watching.
    if (m_watch.state() != ReconnectionWatch::State::Watching)
        m_watchTimer->stop();
    const QString caption = m_window.windowTitle();
    // What the ECU holds now is compared with the store, which may hold
    // changes, or the ECU may have been changed in between.
    if (!UnsentChanges::settle(&m_window, m_session, caption, {}))
        reportIncompleteRead(nullptr, caption);
}
