#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The dictionary table "Dizionario.dbf": a dBASE table whose first column
// IDENTIF holds the text keys and whose further columns hold one language
// each. Opening reads the whole table (it is small) with text decoded from
// Windows-1252 and trailing blanks removed; closing forgets it.
class DictionaryTable
{
public:
    // The table the program ships in its own folder.
    static constexpr const char* FileName = "Dizionario.dbf";

    // Reads the table at path. On failure the table stays closed and
    // errorText (when given) says why.
    bool open(const QString& path, QString* errorText = nullptr);
    void close();
    bool isOpen() const { return m_open; }

    // Column names in table order, the key column first. Empty when closed.
    QStringList columnNames() const { return m_columns; }

    // The text in column of the first row whose key equals key
    // (case-sensitive). Nothing when the table is closed, no row matches,
    // the column does not exist (or is empty) or the cell holds no text.
    std::optional<QString> lookup(const QString& key, const QString& column) const;

    int rowCount() const { return m_rows.size(); }

    // The column of the language the settings keep by its place: the
    // program's language items follow the columns after the key. Empty when
    // there is no such column.
    QString languageColumn(int language) const
    {
        return language >= 0 ? m_columns.value(language + 1) : QString();
    }

private:
    bool m_open = false;
    QStringList m_columns;
    QVector<QStringList> m_rows;         // cells in column order
    QHash<QString, int> m_firstRowOfKey; // key -> first row holding it
};
