/*
 * Loads a dBASE dictionary table whole into memory through shapelib. open checks the file, its
 * record count against its size and its columns. It then decodes every live record from
 * Windows-1252 into rows of trimmed cells and indexes each key to its first row. lookup answers
 * from memory afterwards, and close forgets all of it.
 */
#include "DictionaryTable.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <shapefil.h>

#include <memory>

namespace {

// Lets a unique_ptr close the shapelib handle on every return path of open, the early failures
// included.
struct DbfCloser
{
    void operator()(DBFInfo* handle) const { DBFClose(handle); }
};
using DbfHandle = std::unique_ptr<DBFInfo, DbfCloser>;

// Fixed-width character fields come padded with blanks.
QString withoutTrailingBlanks(const QString& text)
{
    int end = text.size();
    // Example: "Ciao   " stops at 4 and yields "Ciao". A cell of only blanks yields an empty
    // string, which lookup treats as no text.
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

void setError(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
}

// shapelib takes the header's record count on trust and reads a missing
// record as empty texts: a table cut short would lose texts silently, and a
// count far past the file would read for hours. Every record has at least
// its deletion flag, so a count that fits also bounds the reading.
bool recordsFitTheFile(DBFHandle table, qint64 fileSize)
{
    const qint64 records = DBFGetRecordCount(table);
    // Example: a 100-byte header with 3 records of 20 bytes needs 160 bytes, so a 150-byte file is
    // refused. The record length must be at least 1, or any count would fit.
    return table->nRecordLength >= 1 && records >= 0 &&
           table->nHeaderLength + records * table->nRecordLength <= fileSize;
}

} // namespace

bool DictionaryTable::open(const QString& path, QString* errorText)
{
    // Closing first means every failure below leaves the table closed rather than still holding
    // the previously read file.
    close();
    if (!QFileInfo(path).isFile()) {
        setError(errorText, QStringLiteral("%1: file not found").arg(path));
        return false;
    }
    DbfHandle handle(DBFOpen(QFile::encodeName(path).constData(), "rb"));
    if (!handle) {
        setError(errorText, QStringLiteral("%1: not a readable dBASE table").arg(path));
        return false;
    }
    if (!recordsFitTheFile(handle.get(), QFileInfo(path).size())) {
        setError(errorText,
                 QStringLiteral("%1: the table is shorter than its header says").arg(path));
        return false;
    }
    const int fieldCount = DBFGetFieldCount(handle.get());
    if (fieldCount < 1) {
        setError(errorText, QStringLiteral("%1: the table has no columns").arg(path));
        return false;
    }

    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid()) {
        // Qt without ICU knows no Windows code pages.
        setError(errorText, QStringLiteral("Windows-1252 text decoding is not available"));
        return false;
    }
    auto decode = [&decoder](const char* bytes) {
        return withoutTrailingBlanks(decoder.decode(QByteArrayView(bytes)));
    };

    QStringList columns;
    for (int field = 0; field < fieldCount; ++field) {
        // The extra zeroed byte keeps the field name terminated whatever shapelib copies into it.
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        DBFGetFieldInfo(handle.get(), field, name, nullptr, nullptr);
        columns.append(decode(name));
    }

    QVector<QStringList> rows;
    QHash<QString, int> firstRowOfKey;
    const int recordCount = DBFGetRecordCount(handle.get());
    for (int record = 0; record < recordCount; ++record) {
        if (DBFIsRecordDeleted(handle.get(), record))
            continue;
        QStringList cells;
        for (int field = 0; field < fieldCount; ++field) {
            // A NULL field reads as an empty cell, like a blank one.
            const char* value = DBFIsAttributeNULL(handle.get(), record, field)
                                    ? ""
                                    : DBFReadStringAttribute(handle.get(), record, field);
            cells.append(value ? decode(value) : QString());
        }
        // Only the first row of a duplicate key is indexed; later rows with that key are kept but
        // lookup never reaches them.
        if (!firstRowOfKey.contains(cells.first()))
            firstRowOfKey.insert(cells.first(), rows.size());
        rows.append(cells);
    }

    // The members are replaced only after the whole read succeeded, so a failure never leaves a
    // half-read table.
    m_columns = columns;
    m_rows = rows;
    m_firstRowOfKey = firstRowOfKey;
    m_open = true;
    return true;
}

void DictionaryTable::close()
{
    m_open = false;
    m_columns.clear();
    m_rows.clear();
    m_firstRowOfKey.clear();
}

std::optional<QString> DictionaryTable::lookup(const QString& key, const QString& column) const
{
    if (!m_open || column.isEmpty())
        return std::nullopt;
    const int columnIndex = m_columns.indexOf(column);
    const auto row = m_firstRowOfKey.constFind(key);
    if (columnIndex < 0 || row == m_firstRowOfKey.constEnd())
        return std::nullopt;
    // The column index fits every row, because each row holds one cell per field of the same
    // table.
    const QString& text = m_rows.at(*row).at(columnIndex);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}
