#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// One text key of the dictionary's source table.
struct DictionaryRow
{
    QStringList cells;  // the key, then one text per language column
    int maxLength = -1; // longest text the windows accept; -1 when not given
};

// The UTF-8 source table data/dictionary.tsv: lines starting with "#" are
// comments; the first other line names the columns (IDENTIF, the languages,
// and optionally MaxLen, which is kept apart); every further line is one key.
struct DictionarySource
{
    static constexpr const char* KeyColumn = "IDENTIF";
    static constexpr const char* MaxLengthColumn = "MaxLen";

    QStringList columns; // IDENTIF first, then the language columns
    QVector<DictionaryRow> rows;

    // False with errorText on an unreadable file, a missing IDENTIF column,
    // a row with the wrong number of cells, an empty or repeated key, or a
    // MaxLen that is not a number.
    bool read(const QString& path, QString* errorText);

    // The row of key, or null.
    const DictionaryRow* row(const QString& key) const;
};
