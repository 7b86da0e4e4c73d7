#pragma once

#include <QString>

class TModuloLingua;

// Texts read from the dictionary outside a translation block (messages and
// reports built on the spot). Opens the table for its own life when it was
// closed, and leaves it as it found it.
class DictionarySession
{
public:
    explicit DictionarySession(TModuloLingua* dictionary = nullptr);
    ~DictionarySession();
    DictionarySession(const DictionarySession&) = delete;
    DictionarySession& operator=(const DictionarySession&) = delete;

    // The first maxLength characters of the key's text in the current
    // language; designText when the dictionary has none.
    QString text(const char* key, int maxLength, const QString& designText) const;

private:
    TModuloLingua* m_dictionary = nullptr;
    bool m_opened = false;
};
