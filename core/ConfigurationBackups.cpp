#include "ConfigurationBackups.h"

#include "ConfCar.h"
#include "ConfigurationComparison.h"
#include "SettingsStore.h"
#include "UnusedPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

const char* const TimeFormat = "yyyy-MM-dd_HHmmss";
const char* const Extension = ".mrv";

// "<date>_<time>_k<kind>_v<version>[_<n>].mrv": n tells apart two different
// copies of one ECU taken within the same second.
const QRegularExpression& namePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4}-\d{2}-\d{2}_\d{6})_k(\d{1,3})_v(\d{1,3})(?:_(\d{1,4}))?\.mrv$)"));
    return pattern;
}

// The ECU kind and version from the file's header line (its second line):
// the identification bytes 1 and 3 of the ECU the connection accepted.
void ecuOfText(const QByteArray& text, int* kind, int* version)
{
    const QList<QByteArray> lines = text.split('\n');
    const QList<QByteArray> numbers =
        lines.size() > 1 ? lines[1].trimmed().split(' ') : QList<QByteArray>();
    *kind = numbers.size() == 4 ? numbers[1].toInt() : 0;
    *version = numbers.size() == 4 ? numbers[3].toInt() : 0;
}

// The suffix number of a name (1 for none), to order copies of one second.
int copyNumberOf(const QString& fileName)
{
    const QRegularExpressionMatch match = namePattern().match(fileName);
    return match.hasMatch() && match.hasCaptured(4) ? match.captured(4).toInt() : 1;
}

// The application's names are the program's while it lives: the standard
// locations follow them.
class ProgramNames
{
public:
    ProgramNames()
        : m_organization(QCoreApplication::organizationName()),
          m_application(QCoreApplication::applicationName())
    {
        QCoreApplication::setOrganizationName(QString::fromLatin1(SettingsStore::Organization));
        QCoreApplication::setApplicationName(QString::fromLatin1(SettingsStore::ProgramName));
    }
    ~ProgramNames()
    {
        QCoreApplication::setOrganizationName(m_organization);
        QCoreApplication::setApplicationName(m_application);
    }
    ProgramNames(const ProgramNames&) = delete;
    ProgramNames& operator=(const ProgramNames&) = delete;

private:
    QString m_organization;
    QString m_application;
};

// The newest copy of one ECU in a folder, or an empty path. Only that ECU's
// names are looked at, and their times are compared as written (the name's
// time sorts as the time does), so that a folder of years of copies does
// not hold up the copy taken after every read. Names with an impossible
// date are no copies, as in list().
QString newestCopyOf(const QString& folderPath, int kind, int version)
{
    const QDir folder(folderPath);
    const QString ecu = QStringLiteral("*_k%1_v%2").arg(kind).arg(version);
    const QStringList names = folder.entryList(
        {ecu + QLatin1String(Extension), ecu + QStringLiteral("_*") + QLatin1String(Extension)},
        QDir::Files | QDir::Readable, QDir::Unsorted);
    struct Candidate
    {
        QString time;
        int copy;
        QString name;
    };
    QVector<Candidate> candidates;
    for (const QString& name : names) {
        const QRegularExpressionMatch match = namePattern().match(name);
        if (match.hasMatch() && match.captured(2).toInt() == kind &&
            match.captured(3).toInt() == version)
            candidates.append(
                {match.captured(1), match.hasCaptured(4) ? match.captured(4).toInt() : 1, name});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.time != b.time ? a.time > b.time : a.copy > b.copy;
    });
    for (const Candidate& candidate : candidates) {
        BackupEntry entry;
        if (ConfigurationBackups::parseFileName(candidate.name, &entry))
            return folder.filePath(candidate.name);
    }
    return QString();
}

bool sameContent(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.size() == text.size() && file.readAll() == text;
}

} // namespace

QString ConfigurationBackups::defaultFolder()
{
    // The program's data folder, whichever program asks: miravo-cli keeps its
    // copies where the program lists them.
    const ProgramNames programNames;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Backup"));
}

ConfigurationBackups::ConfigurationBackups(const QString& folder) : m_folder(folder) {}

QString ConfigurationBackups::fileNameFor(const QDateTime& taken, int ecuKind, int ecuVersion)
{
    return taken.toString(QLatin1String(TimeFormat)) +
           QStringLiteral("_k%1_v%2").arg(ecuKind).arg(ecuVersion) + QLatin1String(Extension);
}

bool ConfigurationBackups::parseFileName(const QString& fileName, BackupEntry* entry)
{
    const QRegularExpressionMatch match = namePattern().match(fileName);
    if (!match.hasMatch())
        return false;
    const QDateTime taken = QDateTime::fromString(match.captured(1), QLatin1String(TimeFormat));
    if (!taken.isValid())
        return false;
    entry->taken = taken;
    entry->ecuKind = match.captured(2).toInt();
    entry->ecuVersion = match.captured(3).toInt();
    return true;
}

QVector<BackupEntry> ConfigurationBackups::list() const
{
    QVector<BackupEntry> entries;
    const QDir folder(m_folder);
    const QStringList names = folder.entryList({QStringLiteral("*") + QLatin1String(Extension)},
                                               QDir::Files | QDir::Readable);
    for (const QString& name : names) {
        BackupEntry entry;
        if (!parseFileName(name, &entry))
            continue;
        entry.path = folder.filePath(name);
        entries.append(entry);
    }
    std::sort(entries.begin(), entries.end(), [](const BackupEntry& a, const BackupEntry& b) {
        if (a.taken != b.taken)
            return a.taken > b.taken;
        return copyNumberOf(QFileInfo(a.path).fileName()) >
               copyNumberOf(QFileInfo(b.path).fileName());
    });
    return entries;
}

std::optional<int> ConfigurationBackups::differenceCount(const QString& path,
                                                         const ConfCar& current)
{
    // A detached copy: reading the file sends nothing and leaves the store
    // as it is.
    ConfCar copy = current.detachedCopy();
    copy.SetFileName(path);
    if (!copy.ReadFile())
        return std::nullopt;
    return int(ConfigurationComparison::compare(current, copy).size());
}

ConfigurationBackups::Result ConfigurationBackups::save(const ConfCar& store, const QDateTime& now,
                                                        QString* errorText,
                                                        QString* writtenPath) const
{
    const QByteArray text = store.acceptedEcuFileText();
    int kind = 0;
    int version = 0;
    ecuOfText(text, &kind, &version);

    // Only the newest copy of this ECU counts: going back to an older
    // configuration is a change worth keeping.
    const QString newest = newestCopyOf(m_folder, kind, version);
    if (!newest.isEmpty() && sameContent(newest, text))
        return Result::Unchanged;

    auto fail = [errorText](const QString& why) {
        if (errorText)
            *errorText = why;
        return Result::Failed;
    };
    if (!QDir().mkpath(m_folder))
        return fail(
            QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(m_folder)));

    // The copy number has at most four digits (namePattern).
    const QString path = unusedPath(m_folder, fileNameFor(now, kind, version), 9999);
    if (path.isEmpty())
        return fail(QStringLiteral("too many copies in one second"));
    QSaveFile file(path);
    if (!(file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit()))
        return fail(file.errorString());
    if (writtenPath)
        *writtenPath = path;
    return Result::Written;
}

QString BackupKeeper::folder() const
{
    return m_folder.isEmpty() ? ConfigurationBackups::defaultFolder() : m_folder;
}

BackupOutcome BackupKeeper::keep(const ConfCar& store) const
{
    BackupOutcome outcome;
    if (!store.ecuConnected())
        return outcome;
    const bool failed =
        ConfigurationBackups(folder()).save(store, QDateTime::currentDateTime(), &outcome.reason) ==
        ConfigurationBackups::Result::Failed;
    outcome.kind = failed ? BackupOutcome::Kind::Failed : BackupOutcome::Kind::Kept;
    if (m_observer)
        m_observer(outcome);
    return outcome;
}

bool BackupKeeper::readAllAndKeep(ConfCar& store) const
{
    if (!store.ReadAllFromEcu())
        return false;
    keep(store);
    return true;
}
