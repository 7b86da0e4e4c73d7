/*
 * Parses the tab-separated dictionary source into a header of column names and one row per key,
 * and finds rows by key. read clears any earlier content, so a failed read may leave a partial
 * table. The first line that is not a comment fixes the cell count that every later line must
 * match. The MaxLen cell is cut out of the header and out of each row, so a row's cells line up
 * with columns.
 */
#include "DictionarySource.h"

#include <QFile>
#include <QSet>

namespace {

bool failWith(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
    return false;
}

} // namespace

bool DictionarySource::read(const QString& path, QString* errorText)
{
    columns.clear();
    rows.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return failWith(errorText, QStringLiteral("%1: %2").arg(path, file.errorString()));

    // Splitting on the newline and chopping a trailing carriage return accepts both line-end
    // styles; the empty last line after a final newline is skipped as blank.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    int maxLengthIndex = -1;
    int cellCount = 0;
    QSet<QString> keys;
    for (int number = 0; number < lines.size(); ++number) {
        QString line = lines.at(number);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList cells = line.split(QLatin1Char('\t'));
        const QString where = QStringLiteral("%1:%2").arg(path).arg(number + 1);
        // This holds only before the header has been seen, because afterwards columns holds at
        // least IDENTIF. For example, IDENTIF, Italiano, MaxLen, English gives cellCount 4,
        // maxLengthIndex 2 and columns IDENTIF, Italiano, English.
        if (columns.isEmpty() && cellCount == 0) {
            if (cells.first() != QLatin1String(KeyColumn))
                return failWith(
                    errorText,
                    QStringLiteral("%1: the first column must be %2").arg(where, KeyColumn));
            cellCount = cells.size();
            maxLengthIndex = cells.indexOf(QLatin1String(MaxLengthColumn));
            if (maxLengthIndex >= 0)
                cells.removeAt(maxLengthIndex);
            columns = cells;
            continue;
        }
        // Rows are checked against the header's full count, taken before MaxLen was removed.
        if (cells.size() != cellCount)
            return failWith(errorText, QStringLiteral("%1: %2 cells, the header has %3")
                                           .arg(where)
                                           .arg(cells.size())
                                           .arg(cellCount));
        DictionaryRow row;
        if (maxLengthIndex >= 0) {
            bool ok = false;
            // takeAt removes the MaxLen cell so the rest align with columns; an empty MaxLen cell
            // also fails toInt.
            row.maxLength = cells.takeAt(maxLengthIndex).toInt(&ok);
            if (!ok)
                return failWith(errorText, QStringLiteral("%1: MaxLen is not a number").arg(where));
        }
        if (cells.first().isEmpty())
            return failWith(errorText, QStringLiteral("%1: empty key").arg(where));
        if (keys.contains(cells.first()))
            return failWith(errorText,
                            QStringLiteral("%1: key %2 appears twice").arg(where, cells.first()));
        keys.insert(cells.first());
        row.cells = cells;
        rows.append(row);
    }
    // A file with only comments and blank lines ends here.
    if (columns.isEmpty())
        return failWith(errorText, QStringLiteral("%1: no header line").arg(path));
    return true;
}

const DictionaryRow* DictionarySource::row(const QString& key) const
{
    // A linear scan that returns the first match; keys are unique after a successful read.
    for (const DictionaryRow& candidate : rows)
        if (candidate.cells.first() == key)
            return &candidate;
    return nullptr;
}
