/*
 * Keeps unsent configuration changes in a journal file beside the backup folder. textOf writes the
 * store's full file text followed by a final line, unsent KIND ORIGIN CELL..., and write saves it
 * through QSaveFile. read and parse rebuild the changes from a fresh configuration plus that line.
 * A journal that cannot be parsed can be renamed aside by keepAside, and remove deletes it.
 */
#include "ChangesJournal.h"

#include "ChangesToSend.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QByteArray ChangesTag = QByteArrayLiteral("unsent");

// The last line that holds anything.
QByteArray lastLine(const QByteArray& text)
{
    // The text written by textOf ends in a newline, so the last split element is empty and is
    // skipped here.
    const QList<QByteArray> lines = text.split('\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QByteArray trimmed = line->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return {};
}

struct ChangesLine
{
    bool secondKind = false;
    bool hasOrigin = false;
    QVector<int> cells;
};

// "unsent KIND ORIGIN CELL...": flags 0 or 1, cells rising, within the store.
std::optional<ChangesLine> parseChangesLine(const QByteArray& line)
{
    const QList<QByteArray> fields = line.split(' ');
    // The line needs at least four fields: the tag, both flags and one cell or more.
    if (fields.size() < 4 || fields[0] != ChangesTag)
        return std::nullopt;
    auto flag = [](const QByteArray& field) -> std::optional<bool> {
        if (field == "0" || field == "1")
            return field == "1";
        return std::nullopt;
    };
    const std::optional<bool> kind = flag(fields[1]);
    const std::optional<bool> origin = flag(fields[2]);
    if (!kind || !origin)
        return std::nullopt;
    ChangesLine changes{*kind, *origin, {}};
    for (int i = 3; i < fields.size(); ++i) {
        bool ok = false;
        const int cell = fields[i].toInt(&ok);
        // Cells must lie in 0 to CellCount - 1 and rise strictly, so "unsent 1 0 3 7 7" fails on
        // the repeated 7.
        if (!ok || cell < 0 || cell >= ConfCar::CellCount ||
            (!changes.cells.isEmpty() && cell <= changes.cells.last()))
            return std::nullopt;
        changes.cells << cell;
    }
    return changes;
}

} // namespace

QString ChangesJournal::pathBeside(const QString& backupFolder)
{
    // The journal sits in the backup folder's parent: for /data/Backup the path is
    // /data/unsent.journal once cleanPath resolves the '..'.
    return QDir::cleanPath(
        QDir(backupFolder).absoluteFilePath(QStringLiteral("../unsent.journal")));
}

bool ChangesJournal::exists() const
{
    return QFileInfo(m_path).isFile();
}

QByteArray ChangesJournal::textOf(const ConfCar& store)
{
    QByteArray text = store.fileTextFor(ChangesToSend::headerOf(store));
    // When no unsent kind is recorded, the store's secondKind is written as the kind flag.
    text += ChangesTag + ' ' + (store.unsentKind().value_or(store.secondKind) ? '1' : '0') + ' ' +
            (store.origin() ? '1' : '0');
    const QVector<int> cells = store.unsentCells();
    for (int cell : cells)
        text += ' ' + QByteArray::number(cell);
    return text + '\n';
}

bool ChangesJournal::write(const ConfCar& store, QString* why) const
{
    const QByteArray text = textOf(store);
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        if (why)
            *why = QStringLiteral("the folder cannot be created");
        return false;
    }
    QSaveFile file(m_path);
    // QSaveFile writes to a temporary file and replaces the journal only on commit, so a failed
    // write leaves the previous journal whole.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    if (why)
        *why = file.errorString();
    return false;
}

bool ChangesJournal::remove() const
{
    return !exists() || QFile::remove(m_path);
}

ChangesJournal::Reading ChangesJournal::parse(const QByteArray& text)
{
    Reading reading;
    // The outcome starts as Damaged and becomes Read only after every check below passes.
    reading.outcome = Reading::Outcome::Damaged;
    const std::optional<ChangesLine> changes = parseChangesLine(lastLine(text));
    if (!changes) {
        reading.why = QStringLiteral("the line of the changes is missing or damaged");
        return reading;
    }
    ConfCar configuration;
    int records = 0;
    // The whole text, changes line included, is read into a fresh configuration; a record count
    // other than FileRecordCount is rejected with both counts in why.
    if (!configuration.ReadText(text, &reading.why, &records))
        return reading;
    if (records != ConfCar::FileRecordCount) {
        reading.why = QStringLiteral("it holds %1 records, not %2")
                          .arg(records)
                          .arg(ConfCar::FileRecordCount);
        return reading;
    }
    reading.changes.takeUnsentChanges(configuration, changes->cells, changes->secondKind,
                                      changes->hasOrigin);
    reading.outcome = Reading::Outcome::Read;
    reading.why.clear();
    return reading;
}

ChangesJournal::Reading ChangesJournal::read() const
{
    QFile file(m_path);
    // A missing journal gives a default Reading, not Damaged.
    if (!file.exists())
        return Reading();
    if (!file.open(QIODevice::ReadOnly)) {
        Reading reading;
        reading.outcome = Reading::Outcome::Damaged;
        reading.why = file.errorString();
        return reading;
    }
    return parse(file.readAll());
}

QString ChangesJournal::keepAside() const
{
    const QString aside =
        m_path + QStringLiteral(".damaged-") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    // The renamed file gets a .damaged- suffix with the local time to the second; an empty string
    // means the rename failed and the journal stays in place.
    return QFile::rename(m_path, aside) ? aside : QString();
}
