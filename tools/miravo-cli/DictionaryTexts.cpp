/*
 * Loads the dictionary file from a folder and picks the column for the language the program's
 * settings store. If either step fails, the reason is kept and every lookup falls back to its
 * design text. texts wraps text as the callback ParameterNames uses; it captures this, so it must
 * not outlive the object.
 */
#include "DictionaryTexts.h"

#include "GlobalData.h"

#include <QDir>

DictionaryTexts::DictionaryTexts(const QString& folder)
{
    QString errorText;
    if (!m_table.open(QDir(folder).filePath(QString::fromLatin1(DictionaryTable::FileName)),
                      &errorText)) {
        m_why = errorText;
        return;
    }
    // A language the table has no column for leaves m_language empty; lookups with it find nothing
    // and fall back to the design text.
    const int language = GlobalData::storedLanguage();
    m_language = m_table.languageColumn(language);
    if (m_language.isEmpty())
        m_why = QStringLiteral("the dictionary has no language %1").arg(language);
}

QString DictionaryTexts::text(const char* key, int maxLength, const QString& designText) const
{
    std::optional<QString> found = m_table.lookup(QString::fromLatin1(key), m_language);
    if (!found)
        return designText;
    // A negative maxLength keeps the whole text; otherwise, with maxLength 10, a 14-character text
    // is cut to its first 10 characters, as the windows cut it.
    if (maxLength >= 0)
        found->truncate(maxLength);
    return *found;
}

ParameterNames::Texts DictionaryTexts::texts() const
{
    return [this](const char* key, int maxLength, const QString& designText) {
        return text(key, maxLength, designText);
    };
}
