/*
 * Redirects user-scope settings, in both INI and native format, into the temporary folder; reset
 * clears the store named there.
 */
#include "TemporarySettings.h"

TemporarySettings::TemporarySettings()
{
    // Makes a default-constructed QSettings use INI, and so the temporary folder.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
}

void TemporarySettings::reset()
{
    QSettings settings(QStringLiteral("VKT srl"), QStringLiteral("InterfacciaVKT"));
    settings.clear();
    settings.sync();
}
