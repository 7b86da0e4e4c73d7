/*
 * Binds one store and one link to the session and turns their callbacks into signals. The
 * constructor makes the session the link's screen and the store's progress sink and change
 * observer, and the destructor undoes each of these. A link report is queued to linkReported,
 * which reads the link's state at delivery and, with the flags m_userDisconnected and
 * m_everConnected, picks the next LinkState. setLinkState emits only when the state differs. Store
 * changes go through notifyUnsentChanges, which updates the journal and emits only when the
 * presence of unsent changes flips. setLayout emits only when a layout field differs.
 */
#include "EcuSession.h"

#include <QMetaObject>

EcuSession::EcuSession(ConfCar* store, EcuLink* link, QObject* parent)
    : QObject(parent), m_store(store), m_link(link)
{
    if (m_link)
        m_link->AttachScreen(this);
    if (m_store) {
        m_store->setProgressSink(this);
        m_store->setChangeObserver([this] { notifyUnsentChanges(); });
        // Starts from the store's real state, so the first notifyUnsentChanges emits only on an
        // actual change.
        m_unsentShown = m_store->hasUnsentChanges();
    }
    m_backups.setObserver([this](const BackupOutcome& outcome) { emit backupTaken(outcome); });
    // A link already connected counts as the first connection, so a later loss followed by
    // reconnection reads as Back rather than Connected.
    if (isLinkConnected()) {
        m_linkState = LinkState::Connected;
        m_everConnected = true;
    }
}

EcuSession::~EcuSession()
{
    // Nothing may reach a session that is gone.
    if (m_link)
        m_link->AttachScreen(nullptr);
    if (m_store) {
        m_store->setProgressSink(nullptr);
        m_store->setChangeObserver({});
    }
}

bool EcuSession::isLinkConnected() const
{
    return m_link && m_link->IsConnected() != 0;
}

bool EcuSession::isConnectedState(LinkState state)
{
    return state == LinkState::Connected || state == LinkState::Back;
}

QString EcuSession::portName() const
{
    return m_link ? ConnectionSequence::portName(*m_link) : QString();
}

void EcuSession::disconnect()
{
    if (!m_link)
        return;
    if (!m_link->IsConnected()) {
        // No line to close, so no report will come: the watch just ends.
        m_link->Disconnect();
        setLinkState(LinkState::NotConnected);
        return;
    }
    // Makes linkReported turn the coming report into NotConnected rather than Lost; it is cleared
    // once that report, or a connection, arrives.
    m_userDisconnected = true;
    m_link->Disconnect();
}

void EcuSession::startedWatching()
{
    // A watch begun while Connected or Back leaves the state as it is.
    if (m_linkState == LinkState::Lost || m_linkState == LinkState::NotConnected)
        setLinkState(LinkState::Watching);
}

void EcuSession::LinkStateChanged(bool)
{
    // The link reports from inside an exchange: the news waits for the
    // event loop, as a posted message did. By then the link may have
    // changed again (a connection refused opens and closes the line): what
    // counts is its state when the news is delivered.
    QMetaObject::invokeMethod(this, &EcuSession::linkReported, Qt::QueuedConnection);
}

void EcuSession::linkReported()
{
    if (m_demoMode)
        return;
    // The live state is read here, not the flag the report carried, because the line may have
    // closed again since.
    const bool connected = isLinkConnected();
    if (connected) {
        m_userDisconnected = false;
        // Watching from the start is no return: the first ECU connects.
        const bool wasLost = m_everConnected &&
                             (m_linkState == LinkState::Lost || m_linkState == LinkState::Watching);
        m_everConnected = true;
        setLinkState(wasLost ? LinkState::Back : LinkState::Connected);
        return;
    }
    if (m_userDisconnected) {
        m_userDisconnected = false;
        setLinkState(LinkState::NotConnected);
    } else if (isConnectedState(m_linkState)) {
        setLinkState(LinkState::Lost);
    }
}

void EcuSession::setLinkState(LinkState state)
{
    if (state == m_linkState)
        return;
    m_linkState = state;
    emit linkStateChanged(state);
}

void EcuSession::Progress(int wParam, int lParam)
{
    // A nonzero lParam means advance.
    emit readProgress(wParam, lParam != 0);
}

void EcuSession::acceptIdentification(const IdentificationBlock& identification)
{
    if (m_store)
        m_store->acceptEcu(identification);
    setLayout(ConnectionSequence::layoutFor(identification, m_layout));
    emit identificationAccepted(identification);
}

void EcuSession::applyKind(bool secondKind)
{
    // No ECU to ask whether it drives the car's gauge.
    setLayout(ConnectionSequence::layoutFor(secondKind, false, m_layout));
}

void EcuSession::presetKind(bool secondKind, int optPage)
{
    m_layout.secondKind = secondKind;
    m_layout.optPage = optPage;
    if (m_store)
        m_store->secondKind = secondKind;
}

void EcuSession::setLayout(const ConnectionSequence::Layout& layout)
{
    // The comparison comes before the assignment. The store's kind is copied even when nothing
    // changed.
    const bool changed = layout.secondKind != m_layout.secondKind ||
                         layout.optPage != m_layout.optPage ||
                         layout.diagnosisShown != m_layout.diagnosisShown ||
                         layout.indicatorShown != m_layout.indicatorShown;
    m_layout = layout;
    if (m_store)
        m_store->secondKind = layout.secondKind;
    if (changed)
        emit layoutChanged(m_layout);
}

void EcuSession::notifyStoreReplaced()
{
    emit storeReplaced();
}

ChangesJournal EcuSession::journal() const
{
    return ChangesJournal(ChangesJournal::pathBeside(m_backups.folder()));
}

void EcuSession::keepJournal(bool on)
{
    m_keepJournal = on;
    updateJournal();
}

void EcuSession::updateJournal()
{
    // Does nothing while keepJournal is off, so turning it on brings the journal up to date at
    // once.
    if (!m_keepJournal || !m_store)
        return;
    const ChangesJournal changes = journal();
    QString why;
    // Kept only while changes are both unsent and unsaved. Sending them or saving to a file
    // removes the journal. Failures only warn.
    if (m_store->hasUnsentChanges() && m_store->hasUnsavedChanges()) {
        if (!changes.write(*m_store, &why))
            qWarning("The changes not sent could not be kept in %s: %s", qPrintable(changes.path()),
                     qPrintable(why));
    } else if (!changes.remove()) {
        qWarning("The journal %s could not be removed", qPrintable(changes.path()));
    }
}

void EcuSession::notifyUnsentChanges()
{
    // The journal is refreshed on every notification, even when the unsent flag does not flip.
    updateJournal();
    const bool present = m_store && m_store->hasUnsentChanges();
    if (present == m_unsentShown)
        return;
    m_unsentShown = present;
    emit unsentChangesChanged(present);
}
