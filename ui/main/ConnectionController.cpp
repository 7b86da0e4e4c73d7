#include "ConnectionController.h"

#include "TFormAttesa.h"

#include "ConfCar.h"
#include "ConfigurationBackups.h"
#include "EcuLink.h"
#include "Globals.h"
#include "files/UnsentChanges.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QTimer>

namespace {

// WM_PROGRESS goes to the active window: make the window active now, without
// waiting for the window system to report the activation.
void makeActive(QWidget& window)
{
    window.activateWindow();
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(&window);
    QT_WARNING_POP
}

} // namespace

ConnectionController::ConnectionController(TFormMain& window, ConfCar* store, EcuLink* link)
    : QObject(&window), m_window(window), m_store(store), m_link(link)
{
    m_watchTimer = new QTimer(this);
    m_watchTimer->setObjectName(QStringLiteral("TimerRiconnessione"));
    m_watchTimer->setInterval(1000);
    connect(m_watchTimer, &QTimer::timeout, this, &ConnectionController::watchTick);
}

bool ConnectionController::isLinkConnected() const
{
    return m_link && m_link->IsConnected();
}

void ConnectionController::setDemoMode(bool on)
{
    m_demoMode = on;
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
        return TFormMain::KeptMessErrConn;
    }
}

void ConnectionController::acceptEcu(const IdentificationBlock& identification)
{
    m_watch.handle(ReconnectionWatch::Event::Accepted);
    m_watchTimer->stop();
    keepIdentification(identification);
    // The backups of what is read from now on name this ECU.
    if (m_store)
        m_store->acceptEcu(identification);
    emit ecuAccepted(identification);
}

// ---------------------------------------------------------------------------
// Connecting and reading

void ConnectionController::connectAndRead()
{
    if (!m_link || !m_store)
        return;
    const QString caption = m_window.windowTitle();
    const ConnectionSequence::Outcome outcome = ConnectionSequence::run(*m_link);
    if (!outcome.accepted()) {
        // The link's own report may have gone to another window: the
        // status bar and the menu follow the link before the box says why.
        refreshLinkState();
        Platform::showError(&m_window, text(connectionFailureText(outcome.result)), caption);
        return;
    }
    acceptEcu(outcome.identification);
    m_window.repaint();
    TFormAttesa progress(&m_window);
    prepareReadProgress(progress);
    progress.setWindowTitle(progress.windowTitle() +
                            QStringLiteral(" (%1)").arg(m_identification[0]));
    showProgressWindow(progress);
    if (readWholeConfiguration(&progress, caption))
        closeProgressWindow(progress);
}

void ConnectionController::disconnect()
{
    stopWatching(ReconnectionWatch::Event::UserDisconnect);
    if (m_link)
        m_link->Disconnect();
}

void ConnectionController::linkStateReported(bool connected)
{
    if (m_demoMode)
        return;
    m_shownConnected = connected;
    emit linkStateShown(connected,
                        connected && m_link ? ConnectionSequence::portName(*m_link) : QString());
    if (!connected && m_watch.state() == ReconnectionWatch::State::Connected) {
        m_watch.handle(ReconnectionWatch::Event::LinkLost);
        m_watchTimer->start();
    }
}

void ConnectionController::refreshLinkState()
{
    if (m_demoMode || !m_link)
        return;
    const bool connected = m_link->IsConnected() != 0;
    if (connected != m_shownConnected)
        linkStateReported(connected);
}

void ConnectionController::showProgressWindow(TFormAttesa& window)
{
    window.show();
    window.raise();
    makeActive(window);
    window.paintNow();
}

void ConnectionController::closeProgressWindow(TFormAttesa& window)
{
    window.closeByOwner();
    if (m_window.isVisible())
        makeActive(m_window);
}

void ConnectionController::prepareReadProgress(TFormAttesa& progress) const
{
    progress.setWindowTitle(text(TFormMain::KeptFinestraCaricaDati));
    progress.setMessage(text(TFormMain::KeptLabelCaricaDati));
    progress.CompletedText = text(TFormMain::KeptMessCompletato);
}

bool ConnectionController::readWholeConfiguration(TFormAttesa* progress, const QString& caption)
{
    if (!m_store)
        return false;
    // Changes made without the ECU are never read over: the ECU's
    // configuration goes into a copy, and the user decides.
    if (m_store->hasUnsentChanges()) {
        const bool read = UnsentChanges::settle(&m_window, caption, *m_store, [this, progress] {
            if (progress)
                closeProgressWindow(*progress);
        });
        emit unsentChangesMayHaveChanged();
        if (read)
            return true;
    } else if (Globals::backups().readAllAndKeep(*m_store)) {
        emit unsentChangesMayHaveChanged();
        return true;
    }
    reportIncompleteRead(progress, caption);
    return false;
}

void ConnectionController::reportIncompleteRead(TFormAttesa* progress, const QString& caption)
{
    if (progress) {
        progress->markIncomplete();
        closeProgressWindow(*progress);
    }
    // A read that broke off may have lost the line on the way.
    refreshLinkState();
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
    if (!m_link || !m_store || m_watch.handle(Event::Tick) != Action::Probe) {
        m_watchTimer->stop();
        return;
    }
    if (!m_link->Probe()) {
        m_watch.handle(Event::ProbeSilent);
        return;
    }
    if (m_watch.handle(Event::ProbeAnswered) != Action::RunConnection)
        return;
    const ConnectionSequence::Outcome outcome = ConnectionSequence::run(*m_link);
    const Event event = ReconnectionWatch::outcomeEvent(outcome, m_store->acceptedEcu);
    const Action action = m_watch.handle(event);
    refreshLinkState();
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
    m_lastRefused.reset();
    acceptEcu(outcome.identification);
    if (action == ReconnectionWatch::Action::NewConnection) {
        Platform::showInformation(&m_window, text(TFormMain::KeptMessAltraCentralina),
                                  m_window.windowTitle());
        // Another car: at once, and an open window shows its values.
        m_settlePending = false;
        readWholeConfiguration(nullptr, m_window.windowTitle());
        if (QWidget* open = QApplication::activeModalWidget())
            QCoreApplication::postEvent(
                open, new Platform::WindowMessage(Platform::WM_STORECHANGED, 0, 0));
        return;
    }
    m_settlePending = true;
    settleAfterReconnection();
}

void ConnectionController::settleAfterReconnection()
{
    // The same ECU: a window open over the main one keeps the store it
    // shows until it closes, and the comparison waits for it.
    if (!m_settlePending || !m_store || QApplication::activeModalWidget())
        return;
    m_settlePending = false;
    const QString caption = m_window.windowTitle();
    // The same ECU: what it holds now is compared with the store, which may
    // hold changes, or the ECU may have been changed in between.
    const bool read = UnsentChanges::settle(&m_window, caption, *m_store, {});
    emit unsentChangesMayHaveChanged();
    if (!read)
        reportIncompleteRead(nullptr, caption);
}
