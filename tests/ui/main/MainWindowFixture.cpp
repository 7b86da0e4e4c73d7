/*
 * Builds the objects a main-window test needs and starts main windows on them. reset replaces them
 * in dependency order: a fake link, a parameter store on it, a session on both with its backup
 * folder in a new temporary directory, then the global data and its installation. release tears
 * them down with the session before what it was built on. start runs the whole StartupSequence and
 * keeps how it ended in outcome, while mainWindow runs only the reading, dictionary, language and
 * preparation steps. The dictionary helpers write dBASE tables for tests and look up texts in the
 * shipped table.
 */
#include "MainWindowFixture.h"

#include "ConfigurationBackups.h"
#include "DictionarySource.h"
#include "TestPaths.h"
#include "lang/DictionaryTable.h"
#include "main/TFormSplash.h"
#include "platform/Scaling.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStringEncoder>
#include <QTest>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>

#include <shapefil.h>

namespace {
// The folder the build puts the program and its shipped dictionary in, fixed when the tests are
// compiled.
QString shippedDictionaryFolder()
{
    return QStringLiteral(MIRAVO_BIN_DIR);
}

// An empty programFolder stands for the shipped folder, so tests that pass nothing read the real
// dictionary.
QString folderOrShipped(const QString& programFolder)
{
    return programFolder.isEmpty() ? shippedDictionaryFolder() : programFolder;
}

// The process's command line: the program, then arguments.
QStringList commandLineOf(const QStringList& arguments)
{
    return QStringList{QStringLiteral("miravo")} + arguments;
}

// Waits until the window is really on screen and then drains pending events, so work posted during
// start-up has run before the test looks; a window that is never exposed only causes a warning and
// is still returned.
std::unique_ptr<TFormMain> shown(std::unique_ptr<TFormMain> window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("main window not exposed");
    QCoreApplication::processEvents();
    return window;
}
} // namespace

// On a read failure the warning carries the reader's reason, and the fixture comes back with no
// columns and no rows.
DictionaryFixture DictionaryFixture::shipped()
{
    DictionaryFixture fixture;
    DictionarySource source;
    QString why;
    if (!source.read(QStringLiteral(MIRAVO_SOURCE_DIR "/data/dictionary.tsv"), &why)) {
        qWarning("dictionary source not read: %s", qPrintable(why));
        return fixture;
    }
    fixture.columns = source.columns;
    for (const DictionaryRow& row : source.rows)
        fixture.rows << row.cells;
    return fixture;
}

// Each column becomes a 254-character text field named by its Latin-1 form, and every cell is
// encoded to windows-1252. A row with fewer cells than columns leaves the rest unwritten, and
// cells past the last column are dropped. Returns false only when the file cannot be created.
bool DictionaryFixture::write(const QString& folder) const
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/Dizionario.dbf"));
    DBFHandle handle = DBFCreateEx(path.constData(), "LDID/87");
    if (!handle)
        return false;
    for (const QString& column : columns)
        DBFAddField(handle, column.toLatin1().constData(), FTString, 254, 0);
    QStringEncoder encoder("windows-1252");
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < columns.size() && column < rows[row].size(); ++column) {
            const QByteArray text = encoder.encode(rows[row][column]);
            DBFWriteStringAttribute(handle, row, column, text.constData());
        }
    }
    DBFClose(handle);
    return true;
}

// Every row whose first cell equals key gets that column's cell emptied and stays in the table; an
// unknown column, an empty row or a row too short to have the cell is left unchanged.
void DictionaryFixture::clearCell(const QString& key, const QString& column)
{
    const int columnIndex = columns.indexOf(column);
    for (QStringList& row : rows) {
        if (!row.isEmpty() && row.first() == key && columnIndex >= 0 && columnIndex < row.size())
            row[columnIndex].clear();
    }
}

QString shippedText(const QString& key, const QString& column)
{
    // Read once: the table tests ask for every caption of every window.
    static DictionaryTable table;
    // The static initialiser runs only once, so a dictionary that fails to open makes every later
    // call return the placeholder without trying again.
    static const bool opened =
        table.open(shippedDictionaryFolder() + QStringLiteral("/Dizionario.dbf"));
    if (!opened)
        return QStringLiteral("<no dictionary>");
    // A key missing from the table gives "<missing key>" with the key filled in, so a failed
    // comparison names the key.
    return table.lookup(key, column).value_or(QStringLiteral("<missing %1>").arg(key));
}

QAction* actionNamed(const QWidget& window, const char* name)
{
    return window.findChild<QAction*>(QString::fromLatin1(name));
}

QLabel* labelNamed(const QWidget& window, const char* name)
{
    return window.findChild<QLabel*>(QString::fromLatin1(name));
}

MainWindowFixture::MainWindowFixture() = default;

MainWindowFixture::~MainWindowFixture()
{
    release();
}

void MainWindowFixture::release()
{
    // The installation and the session go before the global data, store and link they were built
    // on.
    installedSettings.reset();
    session.reset();
    globals.reset();
    store.reset();
    link.reset();
}

void MainWindowFixture::reset(int storedLanguage)
{
    // The old objects go first, so no new object is built while a session still points at the
    // previous link or store.
    release();
    settings.reset();
    platform.reset();
    // A fixed screen width makes any layout that depends on it the same on every machine.
    Platform::setScreenWidthForTesting(800);
    // With storedLanguage below zero nothing is written, so a test can see a start-up with no
    // stored settings at all.
    if (storedLanguage >= 0) {
        QSettings stored(QStringLiteral("VKT srl"), QStringLiteral("InterfacciaVKT"));
        stored.setValue(QStringLiteral("MainPath"), QDir::currentPath());
        stored.setValue(QStringLiteral("Language"), storedLanguage);
        stored.setValue(QStringLiteral("Stat1"), 0);
    }
    // Replacing the pointer deletes the previous test's temporary directory together with its
    // backups.
    backupParent = std::make_unique<QTemporaryDir>();
    link = std::make_unique<FakeLink>();
    store = std::make_unique<ConfCar>(QStringLiteral("default.vkt"), link.get());
    session = std::make_unique<EcuSession>(store.get(), link.get());
    session->backups().setFolder(backupFolder());
    // Forgets the calls made while the store and session were built, so tests count only the calls
    // they cause.
    link->clearCalls();
    bool ok = true;
    // The callback given to GlobalData answers true for every string.
    globals = std::make_unique<GlobalData>(ok, [](const QString&) { return true; });
    globals->discard();
    installedSettings = std::make_unique<GlobalData::Installation>(globals.get());
}

QString MainWindowFixture::backupFolder() const
{
    return backupParent->filePath(QStringLiteral("Backup"));
}

QStringList MainWindowFixture::backupNames() const
{
    return QDir(backupFolder()).entryList(QDir::Files, QDir::Name);
}

bool MainWindowFixture::verify()
{
    // False when any queued answer was never consumed.
    return platform.verifyAllUsed();
}

MainWindowFixture::SplashAnswer MainWindowFixture::pressEnter()
{
    return [](TFormSplash& splash) { QTest::keyClick(&splash, Qt::Key_Return); };
}

MainWindowFixture::SplashAnswer MainWindowFixture::clickLanguage(int index)
{
    return [index](TFormSplash& splash) {
        // Language buttons are told apart by their Tag property; the first one whose Tag equals
        // index is clicked.
        const auto buttons = splash.ToolBarLingue->findChildren<QToolButton*>();
        for (QToolButton* button : buttons) {
            // The tool bar's own overflow button has no Tag.
            const QVariant tag = button->property("Tag");
            if (tag.isValid() && tag.toInt() == index) {
                button->click();
                return;
            }
        }
        // QFAIL marks the test failed and returns from the lambda when no button carries that
        // index.
        QFAIL("no such language button");
    };
}

std::unique_ptr<TFormMain> MainWindowFixture::start(const QStringList& arguments,
                                                    const SplashAnswer& splash,
                                                    const QString& programFolder)
{
    // An empty SplashAnswer queues nothing, for start-ups that should show no splash; otherwise
    // the answer must be queued before run, because run shows the splash modally.
    if (splash)
        platform.modals.expectWindow<TFormSplash>(splash);
    auto window = std::make_unique<TFormMain>(*session);
    // Each call overwrites outcome, so it always describes the latest start.
    outcome =
        StartupSequence(*window, commandLineOf(arguments), folderOrShipped(programFolder)).run();
    return window;
}

std::unique_ptr<TFormMain> MainWindowFixture::startShown(const QStringList& arguments,
                                                         const SplashAnswer& splash)
{
    return shown(start(arguments, splash));
}

std::unique_ptr<TFormMain> MainWindowFixture::mainWindow(const QStringList& arguments,
                                                         const QString& programFolder)
{
    auto window = std::make_unique<TFormMain>(*session);
    StartupSequence startup(*window, commandLineOf(arguments), folderOrShipped(programFolder));
    startup.readCommandLine();
    // The window is prepared only when the dictionary loaded and the stored language was selected;
    // otherwise it comes back unprepared.
    if (startup.loadDictionary() && startup.selectLanguage(StartupSequence::KeepStoredLanguage))
        startup.prepareWindow();
    return window;
}

std::unique_ptr<TFormMain> MainWindowFixture::mainWindowShown(const QStringList& arguments)
{
    return shown(mainWindow(arguments));
}

void MainWindowFixture::postLinkState(TFormMain& window, bool connected)
{
    // The link reports a change: from the other state, whatever a test set.
    auto* link = static_cast<FakeLink*>(window.session().link());
    // Setting the opposite state first makes setConnected see a change even when the test had
    // already set the target, e.g. connected true followed by postLinkState(window, true);
    // sendPostedEvents then delivers the notification before returning.
    link->connected = !connected;
    link->setConnected(connected);
    QCoreApplication::sendPostedEvents();
}
