#pragma once

#include <QString>

#include <functional>

class QSettings;

// The settings that survive from one run to the next, kept with QSettings
// ("VKT srl", "InterfacciaVKT"): the registry on Windows, an INI file on Linux.
class GlobalData
{
public:
    enum PathKind
    {
        MainPathKind = 1,
        ConfigurationsPathKind = 3
    };
    enum NumberKind
    {
        LanguageKind = 11,
        Stat1Kind = 16
    };

    // Asked when stored settings cannot be read or hold values that do not
    // work; true means go on.
    using ContinueQuestion = std::function<bool(const QString& text)>;

    // The question's text.
    static const char* const ReadFailureQuestion;

    // Loads the settings. With none stored at all (a first run) it writes
    // the defaults at once, the program folder as MainPath. When stored
    // settings cannot be read, lack a value or hold one that is not a whole
    // number, or when the first run's defaults cannot be written,
    // askToContinue is asked (no callback: go on); on No, ok becomes false,
    // the caller ends the program and nothing is written back.
    GlobalData(bool& ok, const ContinueQuestion& askToContinue = {});
    // Writes the settings back, unless discard() was called.
    ~GlobalData();
    GlobalData(const GlobalData&) = delete;
    GlobalData& operator=(const GlobalData&) = delete;

    bool GetPath(int kind, QString& destination) const;
    bool SetPath(int kind, const QString& source);
    int GetNumber(int kind) const;
    bool SetNumber(int kind, int value);

    // The program's settings, as the entry function (or a test) made them:
    // the one process-wide object reached without being handed down. Null
    // until one is installed.
    static GlobalData* current();
    // Makes settings (may be null) the current ones, for as long as it lives.
    class Installation
    {
    public:
        explicit Installation(GlobalData* settings);
        ~Installation();
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;

    private:
        GlobalData* m_before;
    };

    // The language the program last used, read without writing anything
    // (miravo-cli names values in it); 0, the first, when none is stored or
    // the settings cannot be read, as the program then starts in it.
    static int storedLanguage();

    // Nothing is written back at destruction.
    void discard() { m_discarded = true; }

    // Writes the settings now; false when the store could not be written.
    bool save() const;

    // The configurations folder for a MainPath: "Configurazioni" in it when
    // that can be written (a portable copy, the build folder), else
    // userConfigurationsFolder().
    static QString configurationsFolderOf(const QString& mainPath);
    // "Configurazioni" in the user's writable application data folder.
    static QString userConfigurationsFolder();

private:
    enum class Stored
    {
        Nothing,  // none of the values: a first run
        Complete, // every value read
        Unusable, // unreadable, incomplete or not a number
    };
    Stored load();
    // MainPath becomes the program's folder, when known.
    void takeProgramFolder();
    void setMainPath(const QString& path);

    QString m_mainPath;
    int m_language = 0;
    int m_stat1 = 0;
    bool m_discarded = false;
};
