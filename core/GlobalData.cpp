#include "GlobalData.h"

#include "SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString organization = QString::fromLatin1(SettingsStore::Organization);
const QString application = QString::fromLatin1(SettingsStore::Application);
const QString mainPathKey = QStringLiteral("MainPath");
const QString languageKey = QStringLiteral("Language");
const QString stat1Key = QStringLiteral("Stat1");
const QString configurationsFolderName = QStringLiteral("Configurazioni");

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

// None of the program's values is stored: the first run of a fresh install.
// Other keys (the access code miravo-cli may have set) do not count.
bool nothingStored(const QSettings& settings)
{
    return !settings.contains(mainPathKey) && !settings.contains(languageKey) &&
           !settings.contains(stat1Key);
}

bool isWritableFolder(const QString& path)
{
    const QFileInfo folder(path);
    return folder.isDir() && folder.isWritable();
}
} // namespace

const char* const GlobalData::ReadFailureQuestion =
    "Non è possibile eseguire correttamente il programma. \nContinuare in ogni caso?";

QString GlobalData::configurationsFolderOf(const QString& mainPath)
{
    const QString besideProgram = QDir(mainPath).filePath(configurationsFolderName);
    // A portable copy and the build folder keep their configurations with
    // them; the folder of an installed program is not the user's to write.
    if (isWritableFolder(besideProgram) ||
        (!QFileInfo::exists(besideProgram) && isWritableFolder(mainPath)))
        return besideProgram;
    return userConfigurationsFolder();
}

QString GlobalData::userConfigurationsFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(configurationsFolderName);
}

GlobalData::GlobalData(bool& ok, const ContinueQuestion& askToContinue)
{
    ok = true;
    setMainPath(QDir::currentPath());
    switch (load()) {
    case Stored::Complete:
        return;
    case Stored::Nothing:
        // A first run: the defaults, written as an installer would have.
        takeProgramFolder();
        if (save())
            return;
        break;
    case Stored::Unusable:
        takeProgramFolder();
        break;
    }
    if (askToContinue && !askToContinue(QString::fromUtf8(ReadFailureQuestion))) {
        ok = false;
        m_discarded = true;
    }
}

GlobalData::Stored GlobalData::load()
{
    QSettings settings(organization, application);
    if (settings.status() != QSettings::NoError)
        return Stored::Unusable;
    if (nothingStored(settings))
        return Stored::Nothing;
    setMainPath(settings.value(mainPathKey).toString());
    const bool readAll =
        readNumber(settings, languageKey, &m_language) && readNumber(settings, stat1Key, &m_stat1);
    return readAll ? Stored::Complete : Stored::Unusable;
}

void GlobalData::takeProgramFolder()
{
    const QString programFolder = withoutTrailingSeparator(QCoreApplication::applicationDirPath());
    if (!programFolder.isEmpty() && programFolder.toLower() != m_mainPath.toLower())
        setMainPath(programFolder);
}

void GlobalData::setMainPath(const QString& path)
{
    m_mainPath = withoutTrailingSeparator(path);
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
        // Always the main path's, or configurations would go to the root of
        // the drive; worked out when asked, as the folders may change.
        destination = configurationsFolderOf(m_mainPath);
        return true;
    default:
        return false;
    }
}

int GlobalData::storedLanguage()
{
    const QSettings settings(organization, application);
    int language = 0;
    if (settings.status() != QSettings::NoError || !readNumber(settings, languageKey, &language))
        return 0;
    return language;
}

bool GlobalData::SetPath(int kind, const QString& source)
{
    if (kind != MainPathKind)
        return false;
    setMainPath(source);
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

namespace {
GlobalData* theSettings = nullptr;
} // namespace

GlobalData* GlobalData::current()
{
    return theSettings;
}

GlobalData::Installation::Installation(GlobalData* settings) : m_before(theSettings)
{
    theSettings = settings;
}

GlobalData::Installation::~Installation()
{
    theSettings = m_before;
}
