#pragma once

#include "lang/TModuloLingua.h"

#include <QString>

#include <memory>

// The dictionary the program ships (build/bin/Dizionario.dbf), loaded as the
// start-up loads it, with one language chosen. While it lives it is
// TModuloLingua::instance(), so every window's translation block reads it.
class ShippedDictionary
{
public:
    // "Italiano" keeps the design texts; another column shows a translation.
    explicit ShippedDictionary(const QString& language = QStringLiteral("Italiano"));

    bool loaded() const { return m_loaded; }
    TModuloLingua& module() { return *m_module; }
    void setLanguage(const QString& language) { m_module->SetCurrentLanguage(language); }
    // The text of key in the current language (empty when it has none).
    QString text(const QString& key) const;

private:
    std::unique_ptr<TModuloLingua> m_module;
    bool m_loaded = false;
};
