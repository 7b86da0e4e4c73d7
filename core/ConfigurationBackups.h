#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

class ConfCar;

// One backup file of the backup folder, as its name describes it.
struct BackupEntry
{
    QString path;
    QDateTime taken; // local time, to the second
    int ecuKind = 0;
    int ecuVersion = 0;
};

// The copies of ECU configurations kept before anything overwrites them and
// after every complete read: configuration files named by date, time and
// the ECU's identification, e.g. "2026-12-16_143012_k0_v31.mrv". Nothing
// here ever deletes a file.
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

    // The file name for a copy taken at a time of an ECU (without folder).
    static QString fileNameFor(const QDateTime& taken, int ecuKind, int ecuVersion);
    // What a backup's file name says; false for any other name.
    static bool parseFileName(const QString& fileName, BackupEntry* entry);

    // Saves the store's configuration, byte for byte as a save writes it,
    // unless the newest copy of the same ECU holds exactly that. The ECU is
    // the one the file's header names: the ECU the connection accepted
    // (ConfCar::acceptedEcuFileText), which is not asked again. errorText
    // (optional) says why it failed; writtenPath (optional) gets the new
    // file's path.
    Result save(const ConfCar& store, const QDateTime& now = QDateTime::currentDateTime(),
                QString* errorText = nullptr, QString* writtenPath = nullptr) const;

    // The backups of the folder, newest first.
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
