/*
 * Builds a dBASE test table with shapelib: it creates the file, adds one string field per column,
 * then writes each row's cells by position, and stops writing at the first call that fails.
 */
#include "DbfFixture.h"

#include <QFile>
#include <QStringEncoder>

#include <shapefil.h>

bool writeDbfFixture(const QString& path, const QStringList& columns,
                     const QVector<QStringList>& rows, int width)
{
    // Clears any table left at this path by an earlier run.
    QFile::remove(path);
    DBFHandle table = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/87");
    if (!table)
        return false;
    bool ok = true;
    for (const QString& column : columns)
        ok = ok && DBFAddField(table, column.toLatin1().constData(), FTString, width, 0) >= 0;
    for (int record = 0; ok && record < rows.size(); ++record) {
        const QStringList& cells = rows.at(record);
        for (int column = 0; ok && column < cells.size(); ++column) {
            // A null QString becomes a dBASE NULL; an empty but non-null one is written as empty
            // text.
            if (cells.at(column).isNull()) {
                ok = DBFWriteNULLAttribute(table, record, column);
                continue;
            }
            QStringEncoder encoder("windows-1252");
            const QByteArray bytes = encoder.encode(cells.at(column));
            ok = DBFWriteStringAttribute(table, record, column, bytes.constData());
        }
    }
    // Closed after a failure too, so the handle is released either way.
    DBFClose(table);
    return ok;
}
