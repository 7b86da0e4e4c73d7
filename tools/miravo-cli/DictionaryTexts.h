#pragma once

#include "DictionaryTable.h"
#include "ParameterNames.h"

#include <QString>

// The texts miravo-cli prints as captions: read from the dictionary the
// program ships in its folder, in the language the program's settings keep,
// so that a value is named as the windows name it. Without the table or
// the language, every text is its design text.
class DictionaryTexts
{
public:
    // Reads folder's dictionary in the language the settings keep.
    explicit DictionaryTexts(const QString& folder);

    // Empty when the texts come from the dictionary; otherwise why not.
    QString why() const { return m_why; }

    // The first maxLength characters of key's text, as the windows cut it;
    // designText when the dictionary has none.
    QString text(const char* key, int maxLength, const QString& designText) const;
    // text, for ParameterNames; valid while this object lives.
    ParameterNames::Texts texts() const;

private:
    DictionaryTable m_table;
    QString m_language;
    QString m_why;
};
