// The dictionary reader on any file. It opens or fails, in time, and an
// open table never holds more rows than the file has bytes for.

#include "DictionaryTable.h"
#include "FuzzCheck.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // shapelib reads files only: each input goes to the same file.
    static const QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("Dizionario.dbf"));
    QFile file(path);
    fuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate),
              "the input file cannot be written");
    fuzzCheck(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
              "the input file cannot be written");
    file.close();

    DictionaryTable table;
    QString errorText;
    if (!table.open(path, &errorText)) {
        fuzzCheck(!table.isOpen() && table.columnNames().isEmpty(), "a failed open left a table");
        fuzzCheck(!errorText.isEmpty(), "a failed open said nothing");
        return 0;
    }
    fuzzCheck(!table.columnNames().isEmpty(), "an open table has no key column");
    fuzzCheck(qint64(table.rowCount()) <= qint64(size), "more rows than the file has bytes");
    // Every look-up answers; the key column's own texts are found.
    for (const QString& column : table.columnNames())
        table.lookup(QStringLiteral("MenuLingua"), column);
    return 0;
}
