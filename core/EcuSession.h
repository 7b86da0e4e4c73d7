#pragma once

#include "ChangesJournal.h"
#include "ConfCar.h"
#include "ConfigurationBackups.h"
#include "ConnectionSequence.h"
#include "EcuLink.h"

#include <QObject>

// The program's one connection to an ECU as every window sees it: the
// parameter store, the link, the backup keeper and the demo flag, and the
// news of them as signals. The link reports through here, so that a window
// under another one, and the reconnection watch, hear what the window on
// top hears. The entry function makes it and hands it down by constructor.
class EcuSession final : public QObject, public LinkScreen, public ProgressSink
{
    Q_OBJECT

public:
    // The link as the program sees it.
    enum class LinkState
    {
        NotConnected, // never connected, or disconnected by the user
        Connected,    // an ECU answers
        Lost,         // the ECU went away without being asked to
        Watching,     // lost, and the program tries the port once a second
        Back,         // connected again after it was lost
    };
    Q_ENUM(LinkState)

    // Either may be null: a session without a link library, or a window test
    // that needs no store. The session reports the link's changes and the
    // store's read progress from construction to destruction.
    EcuSession(ConfCar* store, EcuLink* link, QObject* parent = nullptr);
    ~EcuSession() override;
    EcuSession(const EcuSession&) = delete;
    EcuSession& operator=(const EcuSession&) = delete;

    ConfCar* store() const { return m_store; }
    EcuLink* link() const { return m_link; }
    BackupKeeper& backups() { return m_backups; }
    const BackupKeeper& backups() const { return m_backups; }

    // Demo mode: the link is left alone and its reports change nothing.
    bool demoMode() const { return m_demoMode; }
    void setDemoMode(bool on) { m_demoMode = on; }

    // Whether the link has an ECU connected right now.
    bool isLinkConnected() const;
    LinkState linkState() const { return m_linkState; }
    static bool isConnectedState(LinkState state);
    // The port's name as its user knows it; empty without a link.
    QString portName() const;

    // "Disconnetti": closes the line; what the link then reports is no loss.
    void disconnect();
    // The reconnection watch has begun trying the port.
    void startedWatching();

    // What the program fits to the ECU it works with.
    const ConnectionSequence::Layout& layout() const { return m_layout; }
    // A connection accepted this ECU: the store names it for its backups and
    // takes its kind, and the layout follows the kind.
    void acceptIdentification(const IdentificationBlock& identification);
    // The layout of a kind without an ECU to ask (a loaded file's header, the
    // command line's "/nocomm").
    void applyKind(bool secondKind);
    // The kind the command line sets before anything is shown: no signal.
    void presetKind(bool secondKind, int optPage);
    // The page the optional configuration was last closed on.
    void setOptPage(int page) { m_layout.optPage = page; }

    // The store now holds another configuration than the windows show:
    // another ECU was read, or a file was loaded.
    void notifyStoreReplaced();
    // The store may hold, or no longer hold, changes not sent.
    void notifyUnsentChanges();

    // The journal of the changes not sent, beside the backups.
    ChangesJournal journal() const;
    // From now on the journal follows the store: written with every change
    // not sent that is in no file, removed when there is none. Off until
    // the start-up has offered back what a killed program left.
    void keepJournal(bool on);

    // LinkScreen: the link's report, delivered to the event loop so that
    // no window re-enters itself in the middle of an exchange.
    void LinkStateChanged(bool connected) override;
    // ProgressSink: delivered at once, while the read goes on.
    void Progress(int wParam, int lParam) override;

signals:
    void linkStateChanged(EcuSession::LinkState state);
    // The bulk read's progress: advance true adds value to the bar, false
    // sets the bar to value.
    void readProgress(int value, bool advance);
    void storeReplaced();
    void unsentChangesChanged(bool present);
    void identificationAccepted(const IdentificationBlock& identification);
    void layoutChanged(const ConnectionSequence::Layout& layout);
    // A backup was kept, or could not be written.
    void backupTaken(const BackupOutcome& outcome);

private:
    void linkReported();
    void setLinkState(LinkState state);
    void setLayout(const ConnectionSequence::Layout& layout);
    void updateJournal();

    ConfCar* m_store = nullptr;
    EcuLink* m_link = nullptr;
    BackupKeeper m_backups;
    bool m_demoMode = false;
    bool m_userDisconnected = false;
    bool m_everConnected = false;
    LinkState m_linkState = LinkState::NotConnected;
    ConnectionSequence::Layout m_layout;
    bool m_unsentShown = false;
    bool m_keepJournal = false;
};
