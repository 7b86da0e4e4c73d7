#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class ConfCar;

// Why a copy was written. The name of the copy carries it as a short tag,
// so that the copy stays an ordinary configuration file; copies written
// before the tag existed say nothing (Unrecorded).
enum class BackupReason
{
    Unrecorded,
    ReadAtConnection, // the ECU's configuration as the connection read it
    ReadAfterWrite,   // read back after a load, an erase or a send
    BeforeLoad,
    BeforeErase,
    BeforeSend,   // before the changes not sent went to the ECU
    UnsentChanges // the file of the changes not sent ("modifiche_...")
};

// One backup file of the backup folder, as its name describes it.
struct BackupEntry
{
    QString path;
    QDateTime taken; // local time, to the second
    int ecuKind = 0;
    int ecuVersion = 0;
    BackupReason reason = BackupReason::Unrecorded;
    int copy = 1; // the order of the copies written within one second
};

// The copies of ECU configurations kept before anything overwrites them and
// after every complete read: configuration files named by date, time and
// the ECU's identification and why it was taken, e.g.
// "2026-12-16_143012_k0_v31_lettura.mrv". The file of the changes not sent,
// "modifiche_2026-12-16_143012.mrv", is listed with them. Nothing here ever
// deletes a file.
class ConfigurationBackups
{
public:
    enum class Result
    {
        Written,
        Unchanged, // the newest copy of this ECU already holds it
        Failed
    };

    // The folder "Backup" in the program's writable application data
    // location (the same for miravo-cli), which outlives the program's own
    // folder.
    static QString defaultFolder();

    explicit ConfigurationBackups(const QString& folder = defaultFolder());
    QString folder() const { return m_folder; }

    // The file name for a copy taken at a time of an ECU (without folder);
    // copy is its order within that second (1: no suffix).
    static QString fileNameFor(const QDateTime& taken, int ecuKind, int ecuVersion,
                               BackupReason reason = BackupReason::Unrecorded, int copy = 1);
    // What a backup's file name says; false for any other name. The names
    // written before reasons were recorded stay valid (Unrecorded). The file
    // of the changes not sent names no ECU: its kind and version stay 0.
    static bool parseFileName(const QString& fileName, BackupEntry* entry);
    // The short tag a reason is written with in a name; empty for
    // Unrecorded and UnsentChanges (whose name is its own).
    static QString reasonTag(BackupReason reason);

    // The name of the next file written in folder at a time: the copies of
    // one second (of any ECU, reason, and the changes not sent) are
    // numbered in the order they are written, so the list can tell which
    // came first.
    static QString unusedFileNameFor(const QString& folder, const QDateTime& taken, int ecuKind,
                                     int ecuVersion, BackupReason reason);

    // Saves the store's configuration, byte for byte as a save writes it,
    // unless the newest copy of the same ECU holds exactly that. The ECU is
    // the one the file's header names: the ECU the connection accepted
    // (ConfCar::acceptedEcuFileText), which is not asked again. errorText
    // (optional) says why it failed; writtenPath (optional) gets the new
    // file's path.
    Result save(const ConfCar& store, const QDateTime& now = QDateTime::currentDateTime(),
                QString* errorText = nullptr, QString* writtenPath = nullptr,
                BackupReason reason = BackupReason::Unrecorded) const;

    // The backups of the folder, newest first; copies of one second by
    // their copy number, the last written first. The ECU of a file of the
    // changes not sent is read from its header.
    QVector<BackupEntry> list() const;

    // How many values of the copy at path differ from current's, as
    // ConfigurationComparison::compare lists them (0: the same
    // configuration). The copy is read onto current as a load reads a file,
    // so the values an older, shorter copy leaves out count as the same.
    // Empty when the copy cannot be read or is damaged.
    static std::optional<int> differenceCount(const QString& path, const ConfCar& current);

private:
    QString m_folder;
};

// What keeping a copy of the store came to.
struct BackupOutcome
{
    // The dictionary key of the text a failure is shown with ("%1": the
    // reason).
    static constexpr const char* KeyFailed = "MessBackupFallito";

    enum class Kind
    {
        NotConnected, // no ECU is connected: a configuration that came from
                      // no ECU is no backup, so nothing was to be kept
        Kept,         // written, or the newest copy already held it
        Failed
    };
    Kind kind = Kind::NotConnected;
    QString reason; // why it failed

    bool failed() const { return kind == Kind::Failed; }
};

// The program's automatic copies of ECU configurations: taken after every
// complete read and before a load or an erase changes a connected ECU. The
// observer (the main window, which shows in its status bar why a copy could
// not be written) hears of every copy taken or failed.
class BackupKeeper
{
public:
    using Observer = std::function<void(const BackupOutcome& outcome)>;

    // The folder of the copies: ConfigurationBackups::defaultFolder() until
    // set otherwise (tests keep theirs in a temporary folder).
    QString folder() const;
    void setFolder(const QString& folder) { m_folder = folder; }

    void setObserver(Observer observer) { m_observer = std::move(observer); }

    // Keeps a copy of the store's configuration when an ECU is connected,
    // named after the ECU the connection accepted; the ECU is asked nothing.
    BackupOutcome keep(const ConfCar& store,
                       BackupReason reason = BackupReason::ReadAtConnection) const;

    // Reads the whole configuration from the ECU and keeps a copy when the
    // read was complete. True when it was.
    bool readAllAndKeep(ConfCar& store, BackupReason reason = BackupReason::ReadAtConnection) const;

private:
    QString m_folder;
    Observer m_observer;
};
