// Builds the program's dictionary from data/dictionary.tsv:
//   <output folder>/Dizionario.dbf           dBASE III table, code page 1252
//   <output folder>/immagini/<column>.bmp    36 x 36 flag of each language
//
// usage: miravo-dictionary <dictionary.tsv> <output folder>

#include "DictionarySource.h"
#include "Flags.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringEncoder>

#include <shapefil.h>

#include <cstdio>

namespace {

// The widest text field this tool accepts, checked against each column's encoded byte length
// rather than its character count.
constexpr int MaxFieldWidth = 254;

void fail(const QString& message)
{
    std::fprintf(stderr, "miravo-dictionary: %s\n", qPrintable(message));
}

// Every text as Windows-1252 bytes; a character the code page lacks is an error.
bool encodeAll(const DictionarySource& source, QVector<QVector<QByteArray>>& encoded)
{
    for (const DictionaryRow& row : source.rows) {
        QVector<QByteArray> cells;
        for (int column = 0; column < row.cells.size(); ++column) {
            // A fresh encoder per cell means hasError reports only this cell's text.
            QStringEncoder encoder("windows-1252");
            if (!encoder.isValid()) {
                fail(QStringLiteral("Windows-1252 text encoding is not available"));
                return false;
            }
            QByteArray bytes = encoder.encode(row.cells.at(column));
            if (encoder.hasError()) {
                // The first cell is the key, and the cell index doubles as the column index
                // because row cells align with columns.
                fail(QStringLiteral("%1, column %2: text not representable in Windows-1252")
                         .arg(row.cells.first(), source.columns.at(column)));
                return false;
            }
            cells.append(bytes);
        }
        encoded.append(cells);
    }
    return true;
}

bool writeTable(const DictionarySource& source, const QString& path)
{
    QVector<QVector<QByteArray>> encoded;
    if (!encodeAll(source, encoded))
        return false;

    // Widths start at 1 so a column whose texts are all empty still gets a field. Each width is
    // the longest encoded text, so texts of 3 and 7 bytes give 7.
    QVector<int> widths(source.columns.size(), 1);
    for (const auto& cells : encoded)
        for (int column = 0; column < cells.size(); ++column)
            widths[column] = std::max(widths[column], int(cells.at(column).size()));

    // Any table already at path is deleted before the new one is created.
    QFile::remove(path);
    DBFHandle table = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/87");
    if (!table) {
        fail(QStringLiteral("cannot create %1").arg(path));
        return false;
    }
    bool ok = true;
    // The ok flag stops the loop at the first failure. A column that is too wide is reported
    // before any field is added for it, and column names are passed as Latin-1.
    for (int column = 0; ok && column < source.columns.size(); ++column) {
        if (widths[column] > MaxFieldWidth) {
            fail(QStringLiteral("column %1: a text is longer than %2 bytes")
                     .arg(source.columns.at(column))
                     .arg(MaxFieldWidth));
            ok = false;
        } else if (DBFAddField(table, source.columns.at(column).toLatin1().constData(), FTString,
                               widths[column], 0) < 0) {
            fail(QStringLiteral("cannot add column %1").arg(source.columns.at(column)));
            ok = false;
        }
    }
    // Record numbers follow the order of source.rows, because encodeAll appends in that order.
    for (int record = 0; ok && record < encoded.size(); ++record) {
        const auto& cells = encoded.at(record);
        for (int column = 0; ok && column < cells.size(); ++column) {
            if (!DBFWriteStringAttribute(table, record, column, cells.at(column).constData())) {
                fail(QStringLiteral("cannot write %1, column %2")
                         .arg(source.rows.at(record).cells.first(), source.columns.at(column)));
                ok = false;
            }
        }
    }
    // The table is closed on every path; after a failure the partly written file is deleted.
    DBFClose(table);
    if (!ok)
        QFile::remove(path);
    return ok;
}

bool writePictures(const DictionarySource& source, const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("cannot create %1").arg(folder));
        return false;
    }
    // Column 0 is the key column, so only language columns get pictures. A language without a flag
    // fails the whole run, and pictures already saved stay on disk.
    for (int column = 1; column < source.columns.size(); ++column) {
        const QString language = source.columns.at(column);
        const QImage flag = Flags::draw(language);
        if (flag.isNull()) {
            fail(QStringLiteral("no flag is drawn for the language column %1").arg(language));
            return false;
        }
        // The file is named after the column, for example Italiano.bmp inside the pictures folder.
        const QString path = QDir(folder).filePath(language + QStringLiteral(".bmp"));
        if (!flag.save(path, "BMP")) {
            fail(QStringLiteral("cannot write %1").arg(path));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 marks wrong usage; every other failure returns 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: miravo-dictionary <dictionary.tsv> <output folder>\n");
        return 2;
    }
    const QString sourcePath = QFile::decodeName(argv[1]);
    const QString outputFolder = QFile::decodeName(argv[2]);

    DictionarySource source;
    QString error;
    if (!source.read(sourcePath, &error)) {
        fail(error);
        return 1;
    }
    if (!QDir().mkpath(outputFolder)) {
        fail(QStringLiteral("cannot create %1").arg(outputFolder));
        return 1;
    }
    // The table is written before the pictures, so a table failure leaves no pictures written.
    if (!writeTable(source, QDir(outputFolder).filePath(QStringLiteral("Dizionario.dbf"))))
        return 1;
    if (!writePictures(source, QDir(outputFolder).filePath(QStringLiteral("immagini"))))
        return 1;
    return 0;
}
