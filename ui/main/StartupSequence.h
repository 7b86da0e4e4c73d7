#pragma once

#include "ConnectionSequence.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class ConfCar;
class ConnectionController;
class QWidget;
class TFormAttesa;
class TFormMain;
class TModuloLingua;

// What the command line asks for: "/demo" as the first argument, "/nocomm" as
// the second of exactly two. Compared exactly, case included.
struct CommandLine
{
    bool demoMode = false;
    bool noComm = false;

    // arguments as QCoreApplication::arguments() gives them: the program
    // first, then the arguments.
    static CommandLine parse(const QStringList& arguments);
};

// The program's start-up, run on a main window that has built its widgets:
// command line, program folder, dictionary, start-up screen and language,
// status bar and file dialogs, wait window, first connection and load, and
// the hand-over to the event loop.
//
// run() takes every step in order. The steps are public as well, so that a
// test can leave a window as the start-up does without its start-up screen.
class StartupSequence
{
public:
    enum class Outcome
    {
        // The main window opens and the event loop runs.
        Opened,
        // The dictionary or the language failed, or the ECU was refused: the
        // program ends without showing the main window or running its loop.
        Stopped,
    };

    // The start-up screen's answer to Enter: the stored language stays.
    static constexpr int KeepStoredLanguage = -1;

    // arguments: the process's command line (program first); programFolder:
    // the folder that holds Dizionario.dbf and immagini/.
    StartupSequence(TFormMain& window, const QStringList& arguments, const QString& programFolder);

    Outcome run();

    // --- the steps, in order

    // Applies "/demo" and "/nocomm" (the second kind, else the first) to the session.
    void readCommandLine();
    // The MainPath setting, and with it the configurations folder.
    void storeProgramFolder();
    // Creates the dictionary module (owned by the application, freed by the
    // main window) and loads it; the language menu becomes the window's
    // context menu. On failure shows the fatal message and returns false.
    bool loadDictionary();
    // Shows the start-up screen modally; returns its Tag.
    int askForLanguage();
    // Selects the chosen language, or the stored one when choice is no
    // language index. False when the language could not be applied (the
    // window has told the user and asked to end the program).
    bool selectLanguage(int choice);
    // Shows the status bar and gives both file dialogs the edition list.
    void prepareWindow();
    // Changes not sent that a killed program left in its journal: offered
    // back (Yes: the store's changes not sent again; No: saved as a file in
    // the backup folder). A damaged journal is told and kept aside. From
    // then on the journal follows the store.
    void offerJournal();
    // The start-up wait window, owned by the main window: the plain one in
    // demo mode, the progress window otherwise.
    void showWaitWindow();
    // Outside demo mode the start-up connection and the whole read; in demo
    // mode, after "/nocomm", the entries the second kind lacks are hidden.
    // False when the ECU was refused.
    bool connectAndLoad();
    // Closes and frees the wait window at the first idle moment.
    void handOverWhenIdle();

    // The file dialogs' filter: the eleven editions, "VKT Miravo|*.mrv|...".
    static QString editionFilter();

private:
    int storedLanguage() const;
    void takeBackJournal(const ConfCar& changes);
    void refuseEcu(const IdentificationBlock& identification);
    void loadFromEcu(const IdentificationBlock& identification);

    TFormMain& m_window;
    ConnectionController& m_connection;
    QStringList m_arguments;
    QString m_programFolder;
    CommandLine m_commandLine;
    QPointer<TModuloLingua> m_dictionary;
    QPointer<QWidget> m_waitWindow;
    QPointer<TFormAttesa> m_progress;
};
