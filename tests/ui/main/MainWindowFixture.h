#pragma once

#include "ConfCar.h"
#include "EcuSession.h"
#include "FakeLink.h"
#include "GlobalData.h"
#include "PlatformAnswerers.h"
#include "TemporarySettings.h"
#include "main/StartupSequence.h"
#include "main/TFormMain.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QWidget;
class TFormSplash;

// A dictionary table written by a test: columns (IDENTIF first) and rows.
struct DictionaryFixture
{
    QStringList columns;
    QVector<QStringList> rows;

    // The shipped dictionary's rows, for every column in it.
    static DictionaryFixture shipped();
    // Writes <folder>/Dizionario.dbf (dBASE III, code page 1252).
    bool write(const QString& folder) const;
    // Drops the row of key in column (its cell becomes empty).
    void clearCell(const QString& key, const QString& column);
};

// A text of the shipped dictionary (built next to the program).
QString shippedText(const QString& key, const QString& column = QStringLiteral("Italiano"));

// A window's action or label by its object name; null when it has none.
QAction* actionNamed(const QWidget& window, const char* name);
QLabel* labelNamed(const QWidget& window, const char* name);

// Everything a main window needs: a fake link, the real parameter store,
// settings in a temporary place, and the platform answerers.
class MainWindowFixture
{
public:
    MainWindowFixture();
    ~MainWindowFixture();

    // Fresh objects for a new test (call from init()); storedLanguage < 0
    // leaves the Language setting unset.
    void reset(int storedLanguage = 0);
    // Checks that every queued answer was used (call from cleanup()).
    bool verify();

    // How the start-up screen is answered.
    using SplashAnswer = std::function<void(TFormSplash& splash)>;
    static SplashAnswer pressEnter();
    static SplashAnswer clickLanguage(int index);

    // Runs the whole start-up on a new main window, with the given arguments
    // (after the program name) from programFolder (the shipped dictionary
    // when empty); outcome tells how it ended.
    std::unique_ptr<TFormMain> start(const QStringList& arguments,
                                     const SplashAnswer& splash = pressEnter(),
                                     const QString& programFolder = QString());
    // The same, showing the window and letting the start-up finish.
    std::unique_ptr<TFormMain> startShown(const QStringList& arguments,
                                          const SplashAnswer& splash = pressEnter());
    StartupSequence::Outcome outcome = StartupSequence::Outcome::Opened;

    // A main window as the start-up leaves it, for tests of the window
    // itself: the modes of the arguments, the dictionary from programFolder
    // (the shipped one when empty) in the stored language, the status bar
    // and the file dialogs' editions; no start-up screen, no wait window,
    // no connection.
    std::unique_ptr<TFormMain> mainWindow(const QStringList& arguments = {QStringLiteral("/demo")},
                                          const QString& programFolder = QString());
    // The same, shown.
    std::unique_ptr<TFormMain> mainWindowShown(const QStringList& arguments = {
                                                   QStringLiteral("/demo")});

    // The window's link reports a change to connected, as the real link
    // would, and the report is delivered.
    static void postLinkState(TFormMain& window, bool connected);

    // The backups the window kept, by name.
    QStringList backupNames() const;
    QString backupFolder() const;

    TemporarySettings settings;
    PlatformAnswerers platform;
    std::unique_ptr<QTemporaryDir> backupParent;
    std::unique_ptr<FakeLink> link;
    std::unique_ptr<ConfCar> store;
    std::unique_ptr<GlobalData> globals;
    std::unique_ptr<EcuSession> session;
    std::unique_ptr<GlobalData::Installation> installedSettings;

private:
    // The session first, then what it holds.
    void release();
};
