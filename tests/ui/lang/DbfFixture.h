#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Writes a small dBASE table for a test: the given column names (the first
// is the key column) and rows of cells, text encoded to Windows-1252. Each
// field is `width` characters wide, so short texts come back padded with
// blanks as they do from a real table. A null QString cell is left empty.
bool writeDbfFixture(const QString& path, const QStringList& columns,
                     const QVector<QStringList>& rows, int width = 60);
