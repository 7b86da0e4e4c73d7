/*
 * Wraps the shared dictionary for one scope. The constructor opens it only when it was closed and
 * remembers that, and the destructor closes only what it opened. text falls back to the design
 * text whenever no dictionary could be used.
 */
#include "DictionarySession.h"

#include "TModuloLingua.h"

DictionarySession::DictionarySession(TModuloLingua* dictionary)
    : m_dictionary(dictionary ? dictionary : TModuloLingua::instance())
{
    // A dictionary that is not ready, or that will not open, leaves m_dictionary null, so every
    // later text call returns its design text.
    if (!m_dictionary || !m_dictionary->DictionaryReady) {
        m_dictionary = nullptr;
        return;
    }
    if (!m_dictionary->IsDictionaryOpen()) {
        if (!m_dictionary->OpenDictionary()) {
            m_dictionary = nullptr;
            return;
        }
        m_opened = true;
    }
}

DictionarySession::~DictionarySession()
{
    if (m_opened)
        m_dictionary->CloseDictionary();
}

QString DictionarySession::text(const char* key, int maxLength, const QString& designText) const
{
    if (!m_dictionary)
        return designText;
    const std::optional<QString> text =
        m_dictionary->Translate(QString::fromLatin1(key), maxLength);
    return text ? *text : designText;
}
