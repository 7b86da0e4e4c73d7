#pragma once

#include <QSettings>
#include <QTemporaryDir>

// Points QSettings at a fresh temporary folder for the life of the object,
// so that tests never read or write the user's real settings.
class TemporarySettings
{
public:
    TemporarySettings();
    // Empties the settings (call from init()).
    void reset();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
