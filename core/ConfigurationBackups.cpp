#include "ConfigurationBackups.h"

#include "ConfCar.h"
#include "ConfigurationComparison.h"
#include "SettingsStore.h"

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

const char* const UnsentPrefix = "modifiche_";

// "<date>_<time>_k<kind>_v<version>[_<tag>][_<n>].mrv": the tag says why the
// copy was taken (none on the copies written before it did), n orders the
// files written within the same second.
const QRegularExpression& namePattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4}-\d{2}-\d{2}_\d{6})_k(\d{1,3})_v(\d{1,3})(?:_([a-z]+))?(?:_(\d{1,4}))?\.mrv$)"));
    return pattern;
}

// "modifiche_<date>_<time>[_<n>].mrv": the changes not sent.
const QRegularExpression& unsentPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^modifiche_(\d{4}-\d{2}-\d{2}_\d{6})(?:_(\d{1,4}))?\.mrv$)"));
    return pattern;
}

// The reasons a tag can name, in the names' own words (never translated:
// the names must read the same in every language).
struct TaggedReason
{
    BackupReason reason;
    const char* tag;
};
constexpr TaggedReason TaggedReasons[] = {{BackupReason::ReadAtConnection, "lettura"},
                                          {BackupReason::ReadAfterWrite, "riletta"},
                                          {BackupReason::BeforeLoad, "carica"},
                                          {BackupReason::BeforeErase, "cancella"},
                                          {BackupReason::BeforeSend, "invio"}};

std::optional<BackupReason> reasonOfTag(const QString& tag)
{
    if (tag.isEmpty())
        return BackupReason::Unrecorded;
    for (const TaggedReason& tagged : TaggedReasons)
        if (tag == QLatin1String(tagged.tag))
            return tagged.reason;
    return std::nullopt;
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

// The ECU a file's header names; only its first lines are read.
void ecuOfFile(const QString& path, int* kind, int* version)
{
    QFile file(path);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(256) : QByteArray();
    ecuOfText(head, kind, version);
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
                {match.captured(1), match.hasCaptured(5) ? match.captured(5).toInt() : 1, name});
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

QString ConfigurationBackups::fileNameFor(const QDateTime& taken, int ecuKind, int ecuVersion,
                                          BackupReason reason, int copy)
{
    QString name = reason == BackupReason::UnsentChanges
                       ? QLatin1String(UnsentPrefix) + taken.toString(QLatin1String(TimeFormat))
                       : taken.toString(QLatin1String(TimeFormat)) +
                             QStringLiteral("_k%1_v%2").arg(ecuKind).arg(ecuVersion);
    const QString tag = reasonTag(reason);
    if (!tag.isEmpty())
        name += QLatin1Char('_') + tag;
    if (copy > 1)
        name += QStringLiteral("_%1").arg(copy);
    return name + QLatin1String(Extension);
}

QString ConfigurationBackups::reasonTag(BackupReason reason)
{
    for (const TaggedReason& tagged : TaggedReasons)
        if (tagged.reason == reason)
            return QLatin1String(tagged.tag);
    return QString();
}

bool ConfigurationBackups::parseFileName(const QString& fileName, BackupEntry* entry)
{
    BackupEntry parsed;
    QString time;
    QString copy;
    const QRegularExpressionMatch match = namePattern().match(fileName);
    if (match.hasMatch()) {
        const std::optional<BackupReason> reason = reasonOfTag(match.captured(4));
        if (!reason)
            return false;
        time = match.captured(1);
        parsed.ecuKind = match.captured(2).toInt();
        parsed.ecuVersion = match.captured(3).toInt();
        parsed.reason = *reason;
        copy = match.captured(5);
    } else {
        const QRegularExpressionMatch unsent = unsentPattern().match(fileName);
        if (!unsent.hasMatch())
            return false;
        time = unsent.captured(1);
        parsed.reason = BackupReason::UnsentChanges;
        copy = unsent.captured(2);
    }
    parsed.taken = QDateTime::fromString(time, QLatin1String(TimeFormat));
    if (!parsed.taken.isValid())
        return false;
    parsed.copy = copy.isEmpty() ? 1 : copy.toInt();
    parsed.path = entry->path;
    *entry = parsed;
    return true;
}

QString ConfigurationBackups::unusedFileNameFor(const QString& folderPath, const QDateTime& taken,
                                                int ecuKind, int ecuVersion, BackupReason reason)
{
    const QDir folder(folderPath);
    const QString time = taken.toString(QLatin1String(TimeFormat));
    const QStringList names = folder.entryList(
        {time + QStringLiteral("_*") + QLatin1String(Extension),
         QLatin1String(UnsentPrefix) + time + QStringLiteral("*") + QLatin1String(Extension)},
        QDir::Files, QDir::Unsorted);
    int last = 0;
    for (const QString& name : names) {
        BackupEntry entry;
        if (parseFileName(name, &entry))
            last = std::max(last, entry.copy);
    }
    // The copy number has at most four digits (namePattern).
    for (int copy = last + 1; copy <= 9999; ++copy) {
        const QString name = fileNameFor(taken, ecuKind, ecuVersion, reason, copy);
        if (!QFileInfo::exists(folder.filePath(name)))
            return name;
    }
    return QString();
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
        if (entry.reason == BackupReason::UnsentChanges)
            ecuOfFile(entry.path, &entry.ecuKind, &entry.ecuVersion);
        entries.append(entry);
    }
    std::sort(entries.begin(), entries.end(), [](const BackupEntry& a, const BackupEntry& b) {
        return a.taken != b.taken ? a.taken > b.taken : a.copy > b.copy;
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
                                                        QString* errorText, QString* writtenPath,
                                                        BackupReason reason) const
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

    const QString name = unusedFileNameFor(m_folder, now, kind, version, reason);
    if (name.isEmpty())
        return fail(QStringLiteral("too many copies in one second"));
    const QString path = QDir(m_folder).filePath(name);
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

BackupOutcome BackupKeeper::keep(const ConfCar& store, BackupReason reason) const
{
    BackupOutcome outcome;
    if (!store.ecuConnected())
        return outcome;
    const bool failed = ConfigurationBackups(folder()).save(store, QDateTime::currentDateTime(),
                                                            &outcome.reason, nullptr, reason) ==
                        ConfigurationBackups::Result::Failed;
    outcome.kind = failed ? BackupOutcome::Kind::Failed : BackupOutcome::Kind::Kept;
    if (m_observer)
        m_observer(outcome);
    return outcome;
}

bool BackupKeeper::readAllAndKeep(ConfCar& store, BackupReason reason) const
{
    if (!store.ReadAllFromEcu())
        return false;
    keep(store, reason);
    return true;
}
