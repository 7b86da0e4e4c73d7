/*
 * Loads the shipped dictionary into a language module this object owns, once at construction, and
 * answers single-key lookups by opening and closing the dictionary around each one.
 */
#include "ShippedDictionary.h"

#include "TestPaths.h"

ShippedDictionary::ShippedDictionary(const QString& language)
    : m_module(std::make_unique<TModuloLingua>())
{
    m_loaded = m_module->LoadDictionary(QStringLiteral(MIRAVO_BIN_DIR),
                                        QString::fromLatin1(TModuloLingua::DictionaryFileName));
    // Ready follows the load result, so a failed load leaves the module marked not ready instead
    // of trusting an empty table.
    m_module->DictionaryReady = m_loaded;
    m_module->SetCurrentLanguage(language);
}

QString ShippedDictionary::text(const QString& key) const
{
    if (!m_module->OpenDictionary())
        return {};
    const QString found =
        m_module->LookupText(key, m_module->CurrentLanguage()).value_or(QString());
    m_module->CloseDictionary();
    return found;
}
