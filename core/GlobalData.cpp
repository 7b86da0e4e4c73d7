#include "GlobalData.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace {
const QString organization = QStringLiteral("VKT srl");
const QString application = QStringLiteral("InterfacciaVKT");
const QString mainPathKey = QStringLiteral("MainPath");
const QString languageKey = QStringLiteral("Language");
const QString stat1Key = QStringLiteral("Stat1");

QString withoutTrailingSeparator(QString path)
{
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

// Integers come back from an INI file as text: a value that is missing or
// not a whole number is a failed read.
bool readNumber(const QSettings& settings, const QString& key, int* value)
{
    if (!settings.contains(key))
        return false;
    bool ok = false;
    const int number = settings.value(key).toInt(&ok);
    if (ok)
        *value = number;
    return ok;
}
} // namespace

const char* const GlobalData::ReadFailureQuestion =
    "Non è possibile eseguire correttamente il programma. \nContinuare in ogni caso?";

QString GlobalData::configurationsFolderOf(const QString& mainPath)
{
    return QDir(mainPath).filePath(QStringLiteral("Configurazioni"));
}

GlobalData::GlobalData(bool& ok, const ContinueQuestion& askToContinue)
{
    ok = true;
    m_mainPath = withoutTrailingSeparator(QDir::currentPath());
    m_configurationsPath = configurationsFolderOf(m_mainPath);

    QSettings settings(organization, application);
    if (settings.status() != QSettings::NoError)
        return;

    m_mainPath = withoutTrailingSeparator(settings.value(mainPathKey).toString());
    m_configurationsPath = configurationsFolderOf(m_mainPath);
    const bool readAll =
        readNumber(settings, languageKey, &m_language) && readNumber(settings, stat1Key, &m_stat1);
    if (readAll)
        return;

    const QString programFolder = withoutTrailingSeparator(QCoreApplication::applicationDirPath());
    if (!programFolder.isEmpty() && programFolder.toLower() != m_mainPath.toLower()) {
        m_mainPath = programFolder;
        // Keep the two folders in step, or configurations would go to the
        // root of the drive.
        m_configurationsPath = configurationsFolderOf(m_mainPath);
    }
    if (askToContinue && !askToContinue(QString::fromUtf8(ReadFailureQuestion))) {
        ok = false;
        m_discarded = true;
    }
}

GlobalData::~GlobalData()
{
    if (!m_discarded)
        save();
}

bool GlobalData::save() const
{
    QSettings settings(organization, application);
    if (settings.status() != QSettings::NoError)
        return false;
    settings.setValue(mainPathKey, m_mainPath);
    settings.setValue(languageKey, m_language);
    settings.setValue(stat1Key, m_stat1);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool GlobalData::GetPath(int kind, QString& destination) const
{
    switch (kind) {
    case MainPathKind:
        destination = m_mainPath;
        return true;
    case ConfigurationsPathKind:
        destination = m_configurationsPath;
        return true;
    default:
        return false;
    }
}

bool GlobalData::SetPath(int kind, const QString& source)
{
    if (kind != MainPathKind)
        return false;
    m_mainPath = withoutTrailingSeparator(source);
    m_configurationsPath = configurationsFolderOf(m_mainPath);
    return true;
}

int GlobalData::GetNumber(int kind) const
{
    switch (kind) {
    case LanguageKind:
        return m_language;
    case Stat1Kind:
        return m_stat1;
    default:
        return 0;
    }
}

bool GlobalData::SetNumber(int kind, int value)
{
    switch (kind) {
    case LanguageKind:
        m_language = value;
        return true;
    case Stat1Kind:
        m_stat1 = value;
        return true;
    default:
        return false;
    }
}
