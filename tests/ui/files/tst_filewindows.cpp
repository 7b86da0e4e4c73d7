// The configuration file commands of the main window and the file management
// windows, against the real parameter store in temporary folders.

#include "files/BackupListWindow.h"
#include "files/ConfigurationFiles.h"
#include "files/DifferenceReportWindow.h"
#include "files/TFormApriFile.h"
#include "files/TFormFile.h"
#include "files/TFormFileSalva.h"
#include "lang/DictionarySession.h"
#include "lang/Messages.h"
#include "lang/ParameterWording.h"
#include "lang/TModuloLingua.h"
#include "platform/Modal.h"
#include "platform/TextFit.h"

#include "ConfCar.h"
#include "ConfigurationBackups.h"
#include "ConfigurationComparison.h"
#include "ConfigurationPaths.h"
#include "EcuSession.h"
#include "FakeLink.h"
#include "GlobalData.h"
#include "ParameterTable.h"
#include "PlatformAnswerers.h"
#include "TemporarySettings.h"
#include "view/TFormGrafico.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QtTest>

#include <shapefil.h>

#include <algorithm>
#include <memory>

namespace {

// The texts of the test dictionary: English, so that a translated caption
// is told apart from the design text.
const QList<QPair<QString, QString>> DictionaryRows = {
    {"MenuLingua", "English"},
    {"ButtonCaricaConf", "&Load configuration"},
    {"ButtonSalvaConf", "&Save configuration"},
    {"ButtonEsci", "E&xit"},
    {"FinestraGestioneFiles", "File management"},
    {"MessNoFiles", "No configuration files"},
    {"FinestraCarica", "Load the configuration from a file"},
    {"ButtonCarica", "&Load"},
    {"ButtonOk", "&OK"},
    {"ButtonAnnulla", "&Cancel"},
    {"FinestraSalva", "Save the configuration to a file"},
    {"LabelNomeFile", "Enter the file name"},
    {"MessCaratteriNome", "Names hold only letters, digits, spaces and _"},
    {"MessSovraFile", "Overwrite it?"},
    {"MessFileEsiste", "The file exists."},
    {"MessErrCaricaFile", "Cannot load the configuration from %1."},
    {"MessErrSalvaFile", "Cannot save the configuration to %1."},
    {"MotivoFileVuoto", "The file is empty."},
    {"MotivoIntestazione", "The header of the file is damaged."},
    {"MotivoNonFile", "Not a file: nothing replaced."},
    {"ButtonBackup", "&Backups"},
    {"MessNoBackup", "No backups."},
    {"ButtonDatalog", "&Datalog chart"},
    {"FinestraBackup", "ECU backups"},
    {"ColonnaData", "Date"},
    {"ColonnaOra", "Time"},
    {"ColonnaCentralina", "ECU"},
    {"TestoCentralina", "kind %1, version %2"},
    {"ColonnaDifferenze", "Values that differ"},
    {"TestoUguale", "same"},
    {"TestoIlleggibile", "unreadable"},
    {"ColonnaMotivo", "Reason"},
    {"TestoMotivoLettura", "read at connection"},
    {"TestoMotivoRiletta", "read back after writing"},
    {"TestoMotivoCarica", "before a load"},
    {"TestoMotivoCancella", "before an erase"},
    {"TestoMotivoInvio", "before sending the changes"},
    {"TestoMotivoModifiche", "changes not sent"},
    {"MessSalvatoCome", "The configuration was saved as %1."},
    {"FinestraDifferenze", "Differences"},
    {"LabelDifferenze", "Send the file?"},
    {"ButtonSi", "&Yes"},
    {"ButtonNo", "&No"},
    {"ColonnaParametro", "Parameter"},
    {"ColonnaFile", "File"},
    {"LabelDifferenzeModifiche", "Send the changes?"},
    {"FinestraDifferenzeModifiche", "Changes not sent and the ECU"},
    {"ColonnaModifiche", "Changes"},
    {"MessFileUguale", "The ECU already holds this file."},
    {"MessFileParziale", "The file holds only %1 records: the others stay as the ECU has them."},
    {"LabelCilindri", "Ignition type or cylinders"},
    {"ComboCilindri1", "4 cylinders"},
    {"UnitaGiri", "rpm"},
    {"LabelGiriCambio", "Change-over speed"},
    {"MessErrCartellaConf", "Cannot create the configurations folder %1."},
    {"MessCentralinaNonLetta", "Cannot read the ECU: nothing was changed."},
    {"MessCentralinaDiversa", "Not the ECU identified at connection: nothing was changed."},
    {"MessBackupContinuare", "The backup could not be written. Continue anyway?"},
};

// The test dictionary, without the row of leftOut.
bool writeDictionary(const QString& path, const QString& leftOut = QString())
{
    // Creates a new dBase table at path with the shapelib code page argument given. A null handle
    // means the file could not be made, and the caller's QVERIFY then stops the test before any
    // window tries to read a dictionary.
    DBFHandle table = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/87");
    if (!table)
        return false;
    // Two string columns: the key column IDENTIF, up to 30 characters, and one column named after
    // the language, up to 100 characters. init later selects that column with
    // SetCurrentLanguage("English"), so the column name and that call must stay the same.
    DBFAddField(table, "IDENTIF", FTString, 30, 0);
    DBFAddField(table, "English", FTString, 100, 0);
    // The record index counts only the rows actually written. Skipping leftOut therefore leaves no
    // blank record in the table, and the key is simply absent.
    int row = 0;
    for (const auto& [key, text] : DictionaryRows) {
        // Passing an empty leftOut skips nothing, because no row of DictionaryRows has an empty
        // key.
        if (key == leftOut)
            continue;
        // Keys and texts are stored as Latin-1 bytes. Each text in DictionaryRows is plain ASCII,
        // so nothing is lost in the conversion.
        DBFWriteStringAttribute(table, row, 0, key.toLatin1().constData());
        DBFWriteStringAttribute(table, row, 1, text.toLatin1().constData());
        ++row;
    }
    // Closing the handle writes the table out. LoadDictionary reads the file only after this call.
    DBFClose(table);
    return true;
}

// Succeeds only when the file opens and every byte is written. WriteOnly truncates an existing
// file. Empty content counts as success (0 == 0), which is how openCommandFailure makes an empty
// file. A path that names an existing folder fails to open and gives false.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// An unreadable or missing file gives an empty array, so callers cannot tell a missing file from
// an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The three ways answerReport closes a difference report. Yes and EnterOnNo both depend on No
// being the focused default button when the report opens.
enum class ReportAnswer
{
    Yes,       // Shift+Tab from No, then Enter
    EnterOnNo, // Enter on the default button
    Escape
};

} // namespace

// Registers ReportAnswer with the meta-type system, so reportDecidesWhatIsSent_data can use it as
// a QTest column type.
Q_DECLARE_METATYPE(ReportAnswer)

class TestFileWindows : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once. It calls init before, and cleanup after, every test function
    // and every row of its data.
    void initTestCase();
    void init();
    void cleanup();

    // From here on, each slot is a test. A slot ending in _data fills the rows that the slot of
    // the same name then runs once per row.
    void constructionCreatesFolderAndTranslates();
    void missingKeyKeepsDesignTexts();
    void windowsLookAsDesigned();
    void arrowFollowsTheFocusedButton();
    void escapeClosesWithCancel();

    void loadListShowsOnlyConfigurationFiles();
    void emptyFolderShowsNotice();
    void loadsTheChosenFile_data();
    void loadsTheChosenFile();
    void loadFailureIsReported();

    void nameTypingDropsForbiddenCharacters_data();
    void nameTypingDropsForbiddenCharacters();
    void pastedOrDroppedNameIsFilteredAsTyped_data();
    void pastedOrDroppedNameIsFilteredAsTyped();
    void okFollowsTheName();
    void proposedName_data();
    void proposedName();
    void savesUnderTheTypedName();
    void longestNameGivesFileNameOf54();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void saveFailureIsReported();
    void cancellingTheNameChangesNothing();

    void openCommand();
    void openCommandFailure();
    void openCommandTellsWhatReachedTheEcu_data();
    void openCommandTellsWhatReachedTheEcu();
    void loadMeetsAnotherEcuAfterYes();
    void reportShowsTheValueAnOptionSends();
    void offlineLoadOverUnsavedEditsAsks_data();
    void offlineLoadOverUnsavedEditsAsks();
    void saveCommand();
    void saveCommandKeepsTheExtension_data();
    void saveCommandKeepsTheExtension();
    void saveCommandFailure();
    void commandsCancelled();
    void manageFilesReturnsTheFileName_data();
    void manageFilesReturnsTheFileName();
    void managedLoadNotTakenByTheEcuNamesNoFile();
    void demoSendsAFileWithoutAsking_data();
    void demoSendsAFileWithoutAsking();

    void reportDecidesWhatIsSent_data();
    void reportDecidesWhatIsSent();
    void reportShowsValuesAsTheEditors_data();
    void reportShowsValuesAsTheEditors();
    void everyValueHasAName();
    void fileTheEcuHoldsIsNotSent();
    void damagedFileOverAnEcuShowsNoReport();
    void shorterFileTellsWhatItHeld_data();
    void shorterFileTellsWhatItHeld();
    void overwriteShowsWhatTheEcuReallyHolds();
    void overwriteOfAnotherOrSilentEcuChangesNothing_data();
    void overwriteOfAnotherOrSilentEcuChangesNothing();
    void failedBackupAsksBeforeTheOverwrite_data();
    void failedBackupAsksBeforeTheOverwrite();
    void focusGoesBackToTheOwner();
    void backupsListNewestFirstAndLoad();
    void backupNamesTheAcceptedEcu_data();
    void backupNamesTheAcceptedEcu();
    void backupsTellHowManyValuesDifferFromTheStore();
    void backupsSayWhyEachWasTaken();
    void noBackupsShowsNotice();
    void datalogButtonAsksForARecording();
    void failureTextAlwaysNamesTheFile_data();
    void failureTextAlwaysNamesTheFile();
    void fileNameOfStripsEitherSeparator_data();
    void fileNameOfStripsEitherSeparator();
    void folderThatCannotBeCreatedIsReported_data();
    void folderThatCannotBeCreatedIsReported();

private:
    // Configurazioni under the temporary program folder. TFormFile works in this folder once init
    // has pointed MainPathKind at that folder.
    QString configFolder() const { return m_programFolder->path() + "/Configurazioni"; }
    QString configFile(const QString& name) const { return configFolder() + '/' + name; }
    // Session backups go here, as set in init. The folder is not created by the test itself.
    QString backupFolder() const { return m_programFolder->path() + "/Backup"; }
    // Only regular files, sorted by name. The tests count them or read them by index.
    QStringList backupNames() const
    {
        return QDir(backupFolder()).entryList(QDir::Files, QDir::Name);
    }
    // Answers the next difference report with keys, as a user would; keeps
    // the texts of its rows.
    void answerReport(ReportAnswer answer, QList<QStringList>* rows = nullptr);
    // A saved configuration with the given raw cells.
    QByteArray configurationWithCells(const QList<QPair<int, int>>& cells);
    // A saved configuration whose cell of identifier 2 holds value.
    QByteArray configurationWith(int value);
    // The raw cell of identifier 2, dereferenced without a null check. Most tests write a distinct
    // value there to tell which configuration the store ended up with.
    int cellOf2() const { return *m_store->SlotOf(2); }
    // Connected to an ECU of this identification, accepted as the
    // connection accepts it.
    void connectEcu(const IdentificationBlock& identification);

    // Reset in init, so that no test sees settings left by another.
    TemporarySettings m_settings;
    // Scripted answers for message boxes, modal windows and file dialogs. Each expectation is used
    // once, in order, and cleanup fails the test if any is left unused.
    PlatformAnswerers m_platform;
    // A new empty folder for every test, deleted together with its contents when the pointer is
    // reset.
    std::unique_ptr<QTemporaryDir> m_programFolder;
    std::unique_ptr<GlobalData> m_globalData;
    std::unique_ptr<FakeLink> m_link;
    // The parameter store keeps a pointer to m_link, and m_session keeps pointers to both. They
    // must therefore be built after m_link and destroyed before it.
    std::unique_ptr<ConfCar> m_store;
    std::unique_ptr<EcuSession> m_session;
    // Built last in init from m_globalData and released first in cleanup, because it refers to the
    // global data.
    std::unique_ptr<GlobalData::Installation> m_installedSettings;
    std::unique_ptr<TModuloLingua> m_dictionary;
};

void TestFileWindows::initTestCase()
{
    // The variable is set only when it is empty, so a runtime folder given by the environment is
    // kept.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QDir::tempPath().toLocal8Bit());
}

void TestFileWindows::init()
{
    // The settings and the scripted answers are cleared first, so that nothing set up later in
    // init consumes an expectation left by the previous test.
    m_settings.reset();
    m_platform.reset();
    m_programFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_programFolder->isValid());
    bool ok = false;
    // The ok flag is not checked. The callback accepts whatever it is given.
    m_globalData = std::make_unique<GlobalData>(ok, [](const QString&) { return true; });
    m_globalData->discard();
    // Every folder the tests use (configurations, backups, datalog) is derived from this main
    // path.
    QVERIFY(m_globalData->SetPath(GlobalData::MainPathKind, m_programFolder->path()));
    // The link exists before the store and the session that keep pointers to it.
    m_link = std::make_unique<FakeLink>();
    m_store = std::make_unique<ConfCar>(QStringLiteral("default.vkt"), m_link.get());
    m_session = std::make_unique<EcuSession>(m_store.get(), m_link.get());
    // Backups go under the temporary folder. Without this call the session's own folder would be
    // used.
    m_session->backups().setFolder(backupFolder());
    // Construction may already talk to the link. Clearing the calls here means callsStartingWith
    // in a test counts only what that test caused.
    m_link->clearCalls();
    m_installedSettings = std::make_unique<GlobalData::Installation>(m_globalData.get());

    // The dictionary is written into the program folder and then loaded from it. Tests that need a
    // changed dictionary overwrite the same file.
    QVERIFY(writeDictionary(m_programFolder->filePath("Dizionario.dbf")));
    m_dictionary = std::make_unique<TModuloLingua>();
    QVERIFY(m_dictionary->LoadDictionary(m_programFolder->path(), "Dizionario.dbf"));
    // The flag and the language are set by hand. The windows use the English column only after
    // both steps.
    m_dictionary->DictionaryReady = true;
    m_dictionary->SetCurrentLanguage("English");
}

void TestFileWindows::cleanup()
{
    // Checked first, while every object still exists, so an unanswered box or window fails the
    // test that left it.
    QVERIFY(m_platform.verifyAllUsed());
    // Torn down in reverse order of dependency: the installation before the global data, the
    // session before the store, and the store before the link. The temporary folder goes last,
    // after nothing holds its files any more.
    m_installedSettings.reset();
    m_dictionary.reset();
    m_session.reset();
    m_store.reset();
    m_link.reset();
    m_globalData.reset();
    m_programFolder.reset();
}

void TestFileWindows::answerReport(ReportAnswer answer, QList<QStringList>* rows)
{
    // Queues an expectation for the next DifferenceReportWindow. The callback runs while the
    // report is modal, and answering it closes the report.
    m_platform.modals.expectWindow<DifferenceReportWindow>(
        [answer, rows](DifferenceReportWindow& report) {
            // Rows are copied before any key is sent, because the answer closes the report and its
            // table.
            if (rows)
                for (int row = 0; row < report.TableDifferenze->rowCount(); ++row)
                    rows->append(report.rowTexts(row));
            // QTRY waits for focus, which arrives only after the modal window is shown. The Yes
            // and EnterOnNo answers depend on No starting with the focus.
            QTRY_VERIFY(report.ButtonNo->hasFocus());
            switch (answer) {
            case ReportAnswer::Yes:
                // Backtab goes from No to Yes. This only works while Yes comes before No in the
                // tab order, which the next QVERIFY checks.
                QTest::keyClick(report.ButtonNo, Qt::Key_Backtab);
                QVERIFY(report.ButtonSi->hasFocus());
                QTest::keyClick(report.ButtonSi, Qt::Key_Return);
                break;
            case ReportAnswer::EnterOnNo:
                QTest::keyClick(report.ButtonNo, Qt::Key_Return);
                break;
            case ReportAnswer::Escape:
                // Escape gives the same outcome as No in reportDecidesWhatIsSent.
                QTest::keyClick(report.ButtonNo, Qt::Key_Escape);
                break;
            }
        });
}

QByteArray TestFileWindows::configurationWithCells(const QList<QPair<int, int>>& cells)
{
    // Works on a detached copy, so the store itself keeps its cells. Every identifier not listed
    // keeps the store's current value.
    ConfCar copy = m_store->detachedCopy();
    // Each pair is an identifier and the raw cell to write. SlotOf must know every identifier
    // passed in, since its result is dereferenced without a check.
    for (const auto& [id, raw] : cells)
        *copy.SlotOf(id) = raw;
    return copy.fileText();
}

QByteArray TestFileWindows::configurationWith(int value)
{
    // Unlike configurationWithCells, this changes the store's own cell of identifier 2 and then
    // restores it. The text therefore holds the store's other cells unchanged.
    const int kept = *m_store->SlotOf(2);
    *m_store->SlotOf(2) = value;
    const QByteArray text = m_store->fileText();
    *m_store->SlotOf(2) = kept;
    return text;
}

// --- the file management window

void TestFileWindows::constructionCreatesFolderAndTranslates()
{
    // The folder does not exist after init. Building TFormFile is what creates it.
    QVERIFY(!QFileInfo::exists(configFolder()));
    TFormFile window(nullptr, *m_session);
    QVERIFY(QFileInfo(configFolder()).isDir());
    QCOMPARE(window.ConfigFolder, configFolder());
    QCOMPARE(window.windowTitle(), QString("File management"));
    QCOMPARE(window.ButtonCaricaConf->text(), QString("&Load configuration"));
    QCOMPARE(window.ButtonSalvaConf->text(), QString("&Save configuration"));
    QCOMPARE(window.ButtonEsci->text(), QString("E&xit"));
    QCOMPARE(window.MessNoFiles, QString("No configuration files"));
    // OverwriteText starts with a line break, because the path is placed in front of it.
    // overwriteQuestion checks the full result, path + OverwriteText.
    QCOMPARE(window.OverwriteText, QString("\nThe file exists.\n\nOverwrite it?"));
}

void TestFileWindows::missingKeyKeepsDesignTexts()
{
    // Overwrites the dictionary file that init loaded with one lacking FinestraCarica. The window
    // built next meets the gap while translating.
    QVERIFY(writeDictionary(m_programFolder->filePath("Dizionario.dbf"), "FinestraCarica"));
    // Exactly one critical box is expected: the window reports the gap once and still opens.
    m_platform.messages.expect(QMessageBox::Ok);
    TFormFile window(nullptr, *m_session);
    QCOMPARE(m_platform.messages.count(), 1);
    QCOMPARE(m_platform.messages.last().text,
             QString("Problemi col database multilingua (Codice 7)."));
    QCOMPARE(m_platform.messages.last().icon, QMessageBox::Critical);
    // Translated up to the missing key, design texts from there on.
    QCOMPARE(window.windowTitle(), QString("File management"));
    QCOMPARE(window.MessNoFiles, QString("No configuration files"));
    // From FinestraCarica on, every text keeps its Italian design wording. That includes
    // ButtonCarica, MessSovraFile and MessErrSalvaFile, which the dictionary still holds.
    QCOMPARE(window.FinestraCarica, QString("Carica la configurazione da un file"));
    QCOMPARE(window.ButtonCarica, QString("&Carica"));
    QCOMPARE(window.OverwriteText,
             QString::fromUtf8("\nIl file esiste già.\n\nSovrascrivere il file?"));
    QCOMPARE(window.MessErrSalvaFile, QString("Impossibile salvare il file di configurazione %1."));
}

void TestFileWindows::windowsLookAsDesigned()
{
    TFormFile window(nullptr, *m_session);
    // The design size, in pixels, with a bold 16-pixel font.
    QCOMPARE(window.size(), QSize(536, 293));
    QVERIFY(window.font().bold());
    QCOMPARE(window.font().pixelSize(), 16);
    QCOMPARE(window.LabelFreccia->text(), QString(QChar(0x21E8)));
    QCOMPARE(window.LabelFreccia->font().pixelSize(), 37);
    // The arrow label sits wholly left of the buttons. The five buttons stand one below another in
    // this order, and the last one ends inside the 293-pixel height.
    QVERIFY(window.LabelFreccia->geometry().right() < window.ButtonCaricaConf->x());
    QVERIFY(window.ButtonCaricaConf->y() < window.ButtonSalvaConf->y());
    QVERIFY(window.ButtonSalvaConf->y() < window.ButtonBackup->y());
    QVERIFY(window.ButtonBackup->y() < window.ButtonDatalog->y());
    QVERIFY(window.ButtonDatalog->y() < window.ButtonEsci->y());
    QVERIFY(window.ButtonEsci->geometry().bottom() < 293);

    // Built on its own, the list window keeps its design title. Opened from TFormFile it shows the
    // dictionary's title, as loadListShowsOnlyConfigurationFiles checks.
    TFormApriFile list;
    QCOMPARE(list.size(), QSize(536, 348));
    QVERIFY(list.ButtonCarica->isDefault());
    QCOMPARE(list.windowTitle(), QString("Carica la configurazione da un file"));

    TFormFileSalva name;
    // As designed, with a line for the name rule, or wider when the title
    // needs it.
    QCOMPARE(name.height(), 138);
    // The design width is 313, unless the title needs more room on this platform.
    QCOMPARE(name.width(), std::max(313, Platform::titleWidth(&name)));
    QVERIFY(name.ButtonOk->isDefault());
    // OK starts disabled because the name starts empty (see okFollowsTheName).
    QVERIFY(!name.ButtonOk->isEnabled());
    // At most 50 characters. longestNameGivesFileNameOf54 relies on this limit: 50 plus ".mrv"
    // gives 54.
    QCOMPARE(name.EditNome->maxLength(), 50);
    QCOMPARE(name.Label1->text(), QString("Immettere il nome del file"));

    // A look at the windows, when asked for.
    const QString renderFolder = qEnvironmentVariable("MIRAVO_RENDER_DIR");
    // Screenshots are taken only when the environment names a folder. Without it, the test checks
    // only the sizes and texts above.
    if (!renderFolder.isEmpty()) {
        // Two files give the list something to show and select. The text of the configuration does
        // not matter here.
        writeFile(configFile("prova.mrv"), configurationWith(1));
        writeFile(configFile("officina rossi.mrv"), configurationWith(1));
        list.setFolder(configFolder(), "*.mrv");
        list.selectFile(0);
        name.EditNome->setText("default");
        // setText presses no key, so the handler the keys reach is called by hand after it.
        name.EditNomeKeyUp();
        for (QWidget* widget : {static_cast<QWidget*>(&window), static_cast<QWidget*>(&list),
                                static_cast<QWidget*>(&name)}) {
            // Each window is shown before grab, so the picture has its final layout. The image is
            // named after the widget's objectName.
            widget->show();
            QVERIFY(widget->grab().save(renderFolder + '/' + widget->objectName() + ".png"));
        }
    }
}

void TestFileWindows::arrowFollowsTheFocusedButton()
{
    TFormFile window(nullptr, *m_session);
    window.show();
    // Keyboard focus needs an active window. Until the window manager activates it, no key would
    // reach a button.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(window.ButtonCaricaConf->hasFocus());
    QCOMPARE(window.LabelFreccia->y(), window.ButtonCaricaConf->y());

    // Down and Up move the focus through the five buttons in order. The arrow's y follows each
    // move and matches the focused button's top.
    QTest::keyClick(window.ButtonCaricaConf, Qt::Key_Down);
    QVERIFY(window.ButtonSalvaConf->hasFocus());
    QCOMPARE(window.LabelFreccia->y(), window.ButtonSalvaConf->y());
    QTest::keyClick(window.ButtonSalvaConf, Qt::Key_Down);
    QVERIFY(window.ButtonBackup->hasFocus());
    QCOMPARE(window.LabelFreccia->y(), window.ButtonBackup->y());
    QTest::keyClick(window.ButtonBackup, Qt::Key_Down);
    QVERIFY(window.ButtonDatalog->hasFocus());
    QCOMPARE(window.LabelFreccia->y(), window.ButtonDatalog->y());
    QTest::keyClick(window.ButtonDatalog, Qt::Key_Down);
    QVERIFY(window.ButtonEsci->hasFocus());
    QCOMPARE(window.LabelFreccia->y(), window.ButtonEsci->y());
    QTest::keyClick(window.ButtonEsci, Qt::Key_Up);
    QTest::keyClick(window.ButtonDatalog, Qt::Key_Up);
    QTest::keyClick(window.ButtonBackup, Qt::Key_Up);
    QTest::keyClick(window.ButtonSalvaConf, Qt::Key_Up);
    QVERIFY(window.ButtonCaricaConf->hasFocus());
    QCOMPARE(window.LabelFreccia->y(), window.ButtonCaricaConf->y());
    // The arrow stays left of the buttons.
    QVERIFY(window.LabelFreccia->geometry().right() < window.ButtonCaricaConf->x());

    // Enter on the focused button runs it: here the load, on an empty folder.
    m_platform.messages.expect(QMessageBox::Ok);
    QTest::keyClick(window.ButtonCaricaConf, Qt::Key_Return);
    QCOMPARE(m_platform.messages.count(), 1);
    QCOMPARE(m_platform.messages.last().text, QString("No configuration files"));
}

void TestFileWindows::escapeClosesWithCancel()
{
    TFormFile window(nullptr, *m_session);
    // The callback runs while execModal is running the window. Escape on any button rejects.
    m_platform.modals.expect([](QDialog& dialog) {
        auto& form = dynamic_cast<TFormFile&>(dialog);
        QTest::keyClick(form.ButtonCaricaConf, Qt::Key_Escape);
    });
    // The same window object is run twice as a modal, once closed by Escape and once by Esci. Both
    // times the result is Rejected and the store keeps its file name.
    QCOMPARE(Platform::execModal(window), int(QDialog::Rejected));
    m_platform.modals.expect(
        [](QDialog& dialog) { dynamic_cast<TFormFile&>(dialog).ButtonEsci->click(); });
    QCOMPARE(Platform::execModal(window), int(QDialog::Rejected));
    QCOMPARE(m_store->FileName(), QString("default.vkt"));
}

void TestFileWindows::loadListShowsOnlyConfigurationFiles()
{
    QDir().mkpath(configFolder());
    // Only the two .mrv files may appear. The other extensions, a .mrv.bak file and a folder named
    // like a configuration (made next) must all be left out.
    for (const char* name : {"beta.mrv", "Alfa.mrv", "gamma.fno", "delta.vkt", "epsilon.mrv.bak"})
        QVERIFY(writeFile(configFile(name), configurationWith(7)));
    QDir().mkpath(configFile("cartella.mrv"));

    TFormFile window(nullptr, *m_session);
    m_platform.modals.expectWindow<TFormApriFile>([this](TFormApriFile& list) {
        QCOMPARE(list.windowTitle(), QString("Load the configuration from a file"));
        QCOMPARE(list.ButtonEsci->text(), QString("E&xit"));
        QCOMPARE(list.ButtonCarica->text(), QString("&Load"));
        QCOMPARE(list.folder(), configFolder());
        QStringList names;
        for (int i = 0; i < list.FileListBox->count(); ++i)
            names << list.FileListBox->item(i)->text();
        // Listed sorted by name, with the first row current.
        QCOMPARE(names, QStringList({"Alfa.mrv", "beta.mrv"}));
        QCOMPARE(list.FileListBox->currentRow(), 0);
        // Rejecting the list leaves TFormFile rejected and the store still on its default file.
        list.reject();
    });
    window.ButtonCaricaConfClick();
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QCOMPARE(m_store->FileName(), QString("default.vkt"));
}

void TestFileWindows::emptyFolderShowsNotice()
{
    TFormFile window(nullptr, *m_session);
    m_platform.messages.expect(QMessageBox::Ok);
    // With no configuration file, the command shows only the information box. No list window opens
    // (shown() stays empty), and nothing is written to the link.
    window.ButtonCaricaConfClick();
    QCOMPARE(m_platform.messages.count(), 1);
    const Platform::MessageBoxRecord box = m_platform.messages.last();
    QCOMPARE(box.text, QString("No configuration files"));
    QCOMPARE(box.caption, QString("File management"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QVERIFY(m_platform.modals.shown().isEmpty());
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QVERIFY(m_link->callsStartingWith("Write").isEmpty());
}

void TestFileWindows::loadsTheChosenFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("expectedCell");
    // The two files are listed as a.mrv then b.mrv, so 11 marks the first row and 22 the second.
    // expectedCell is 0 only in the rows that load nothing, where it is not used.
    QTest::newRow("Enter on the first") << "enter first" << true << 11;
    QTest::newRow("Down, Enter") << "down enter" << true << 22;
    QTest::newRow("double click") << "double click second" << true << 22;
    QTest::newRow("load button") << "button" << true << 11;
    QTest::newRow("Esc") << "escape" << false << 0;
    QTest::newRow("exit button") << "exit" << false << 0;
}

void TestFileWindows::loadsTheChosenFile()
{
    QFETCH(QString, how);
    QFETCH(bool, loaded);
    QFETCH(int, expectedCell);

    QDir().mkpath(configFolder());
    QVERIFY(writeFile(configFile("a.mrv"), configurationWith(11)));
    QVERIFY(writeFile(configFile("b.mrv"), configurationWith(22)));
    const int cellBefore = cellOf2();

    TFormFile window(nullptr, *m_session);
    m_platform.modals.expectWindow<TFormApriFile>([how](TFormApriFile& list) {
        QWidget* box = list.FileListBox;
        // Return loads the current row, row 0, without moving.
        if (how == "enter first") {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (how == "down enter") {
            QTest::keyClick(box, Qt::Key_Down);
            // Key_Enter is the keypad key. It loads just as Return does.
            QTest::keyClick(box, Qt::Key_Enter);
        } else if (how == "double click second") {
            const QRect item = list.FileListBox->visualItemRect(list.FileListBox->item(1));
            // A single click selects the second item first, then the double click on it loads it.
            QTest::mouseClick(list.FileListBox->viewport(), Qt::LeftButton, {}, item.center());
            QTest::mouseDClick(list.FileListBox->viewport(), Qt::LeftButton, {}, item.center());
        } else if (how == "button") {
            // The load button takes the current row, which is the first, as the list opens on row
            // 0.
            list.ButtonCarica->click();
        } else if (how == "escape") {
            // Escape and Esci both close the list without loading anything.
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            list.ButtonEsci->click();
        }
    });
    window.ButtonCaricaConfClick();

    if (loaded) {
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(cellOf2(), expectedCell);
        // The store keeps the full path, so only the file name part is compared.
        QCOMPARE(ConfigurationPaths::fileNameOf(m_store->FileName()),
                 expectedCell == 11 ? QString("a.mrv") : QString("b.mrv"));
        // No ECU is connected: the file is kept to be worked on, and
        // nothing is sent.
        QVERIFY(m_link->callsStartingWith("Write").isEmpty());
        // Loaded without an ECU, the values remain unsent changes of the store.
        QVERIFY(m_store->hasUnsentChanges());
    } else {
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(cellOf2(), cellBefore);
        QCOMPARE(m_store->FileName(), QString("default.vkt"));
        QVERIFY(m_link->callsStartingWith("Write").isEmpty());
    }
}

void TestFileWindows::loadFailureIsReported()
{
    QDir().mkpath(configFolder());
    // Content without the configuration start line. The load must refuse it with a translated
    // reason.
    QVERIFY(writeFile(configFile("rotto.mrv"), "not a configuration\r\nat all\r\n"));
    const int cellBefore = cellOf2();

    TFormFile window(nullptr, *m_session);
    // expectAccept accepts the list as it is, loading its current row, which is the only file.
    m_platform.modals.expectAccept();
    m_platform.messages.expect(QMessageBox::Ok);
    window.ButtonCaricaConfClick();

    const Platform::MessageBoxRecord box = m_platform.messages.last();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.caption, QString("File management"));
    // The load-failure template is filled with the native path, and the reason follows after a
    // blank line.
    QVERIFY2(box.text.startsWith("Cannot load the configuration from " +
                                 QDir::toNativeSeparators(configFile("rotto.mrv"))),
             qPrintable(box.text));
    // The reason in the user's language, not in the store's words.
    QVERIFY2(box.text.endsWith("\n\nThe header of the file is damaged."), qPrintable(box.text));
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QCOMPARE(m_store->FileName(), QString("default.vkt"));
    // A failed load leaves every cell and the file name as they were, and writes nothing.
    QCOMPARE(cellOf2(), cellBefore);
    QVERIFY(m_link->callsStartingWith("Write").isEmpty());
}

// --- the name window

void TestFileWindows::nameTypingDropsForbiddenCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Each row is what the keyboard types and what the name box keeps. Point, hyphen, the
    // punctuation from 0x21 to 0x2F and from 0x3A to 0x40, and backslash are dropped. Digits,
    // space, underscore, brackets, braces and the letters above ASCII are kept.
    QTest::newRow("point and hyphen") << "a.b-c"
                                      << "abc";
    QTest::newRow("0x21 to 0x2F") << "x!\"#$%&'()*+,-./y"
                                  << "xy";
    QTest::newRow("0x3A to 0x40") << "x:;<=>?@y"
                                  << "xy";
    QTest::newRow("backslash") << "x\\y"
                               << "xy";
    QTest::newRow("digits, space, other punctuation") << "Auto 12_[x]{y}~^`|"
                                                      << "Auto 12_[x]{y}~^`|";
    QTest::newRow("letters from 0x80 up")
        << QString::fromUtf8("Però Müller") << QString::fromUtf8("Però Müller");
}

void TestFileWindows::nameTypingDropsForbiddenCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    TFormFileSalva name;
    // Each character as the keyboard sends it: a key press carrying its text.
    for (const QChar character : typed) {
        // Key code 0 with text: only the text reaches the line edit, so the filter is tested on
        // characters alone, one event per character.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(name.EditNome, &press);
    }
    QCOMPARE(name.EditNome->text(), kept);
    // A dropped character brings the rule up beside the name.
    QCOMPARE(name.LabelCaratteri->isVisibleTo(&name), kept != typed);
    // Backspace still works after filtering. kept is never empty in these rows, so left(size - 1)
    // is the kept text without its last character.
    QTest::keyClick(name.EditNome, Qt::Key_Backspace);
    QCOMPARE(name.EditNome->text(), kept.left(kept.size() - 1));
}

void TestFileWindows::pastedOrDroppedNameIsFilteredAsTyped_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    // Columns: how the text comes in, the name proposed first, the text pasted or dropped, and the
    // name expected. For example "../../fuori" after "abc" loses its points and slashes and gives
    // "abcfuori". The line break and the tab of "Officina\nRossi\t2" are dropped as well.
    QTest::newRow("Ctrl+V, a path") << "Ctrl+V"
                                    << "abc"
                                    << "../../fuori"
                                    << "abcfuori";
    QTest::newRow("Shift+Insert, a Windows path") << "Shift+Insert"
                                                  << ""
                                                  << "C:\\Auto\\Rossi.mrv"
                                                  << "CAutoRossimrv";
    QTest::newRow("Ctrl+V, lines") << "Ctrl+V"
                                   << ""
                                   << "Officina\nRossi\t2"
                                   << "OfficinaRossi2";
    // Nothing of "./:@" can be typed, so the proposed "abc" stays. The label still shows because
    // proposed + text differs from the name.
    QTest::newRow("Ctrl+V, nothing typeable") << "Ctrl+V"
                                              << "abc"
                                              << "./:@"
                                              << "abc";
    QTest::newRow("Ctrl+V, all typeable")
        << "Ctrl+V"
        << "abc" << QString::fromUtf8("d è_[1]") << QString::fromUtf8("abcd è_[1]");
    // The proposed name keeps its point: only what comes in is filtered.
    QTest::newRow("Ctrl+V after a proposed point") << "Ctrl+V"
                                                   << "prova.1"
                                                   << "-2"
                                                   << "prova.12";
    QTest::newRow("dropped") << "drop"
                             << ""
                             << "/etc/passwd"
                             << "etcpasswd";
    QTest::newRow("dropped after a proposed point") << "drop"
                                                    << "prova.1"
                                                    << ".bis"
                                                    << "prova.1bis";
}

void TestFileWindows::pastedOrDroppedNameIsFilteredAsTyped()
{
    QFETCH(QString, how);
    QFETCH(QString, proposed);
    QFETCH(QString, text);
    QFETCH(QString, name);
    TFormFileSalva window;
    // ProposeName puts the text in unchanged, point included, as the next check confirms.
    window.ProposeName(proposed);
    QCOMPARE(window.EditNome->text(), proposed);
    // The window is shown, because drag and drop and the clipboard keys need a widget on screen.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Moves the cursor to the end without selecting, so pasted or dropped text is appended to the
    // proposal instead of replacing it.
    window.EditNome->end(false);
    QLineEdit* box = window.EditNome;
    if (how == "drop") {
        QMimeData data;
        data.setText(text);
        // The drop point is near the right edge at mid-height, so the text lands after the
        // proposal. The enter and move events must come before the drop for the line edit to
        // accept it.
        const QPointF end(box->width() - 2, box->height() / 2);
        QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QDragMoveEvent move(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
    } else {
        // The system clipboard is set, and the paste shortcut then reads it as a user's paste
        // would.
        QGuiApplication::clipboard()->setText(text);
        if (how == "Ctrl+V")
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        else
            QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    }
    QCOMPARE(box->text(), name);
    // OK is enabled exactly when the resulting name is not empty.
    QCOMPARE(window.ButtonOk->isEnabled(), !name.isEmpty());
    // The rule label shows exactly when some character of the proposal plus the incoming text was
    // dropped.
    QCOMPARE(window.LabelCaratteri->isVisible(), proposed + text != name);
}

void TestFileWindows::okFollowsTheName()
{
    TFormFileSalva name;
    QVERIFY(!name.ButtonOk->isEnabled());
    QTest::keyClick(name.EditNome, 'a');
    QVERIFY(name.ButtonOk->isEnabled());
    QTest::keyClick(name.EditNome, Qt::Key_Backspace);
    QVERIFY(!name.ButtonOk->isEnabled());
    QTest::keyClick(name.EditNome, 'b');
    QVERIFY(name.ButtonOk->isEnabled());
    // A forbidden first character leaves the name empty.
    name.EditNome->clear();
    // A forbidden first character is dropped, so the name stays empty and OK stays disabled.
    QTest::keyClick(name.EditNome, '.');
    QVERIFY(!name.ButtonOk->isEnabled());
    // Blanks alone name no file: " .mrv" would show as ".mrv".
    QTest::keyClicks(name.EditNome, "  ");
    QCOMPARE(name.EditNome->text(), QString("  "));
    QVERIFY(!name.ButtonOk->isEnabled());
    QTest::keyClick(name.EditNome, Qt::Key_Return);
    QCOMPARE(name.result(), int(QDialog::Rejected));
    // A letter after the blanks makes the name valid again.
    QTest::keyClick(name.EditNome, 'c');
    QVERIFY(name.ButtonOk->isEnabled());
}

void TestFileWindows::proposedName_data()
{
    QTest::addColumn<QString>("storePath");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<bool>("okEnabled");
    // Only the defaults the program starts from, or no file: a name from
    // the date ("<date>" stands for today's).
    QTest::newRow("only the defaults") << "default.vkt"
                                       << "<date>" << true;
    QTest::newRow("folder and two points") << "/x/y/prova.1.mrv"
                                           << "prova.1" << true;
    QTest::newRow("Windows folder") << "C:\\Auto\\Rossi.mrv"
                                    << "Rossi" << true;
    QTest::newRow("no point") << "/x/senza"
                              << "senza" << true;
    QTest::newRow("empty") << ""
                           << "<date>" << true;
}

void TestFileWindows::proposedName()
{
    QFETCH(QString, storePath);
    QFETCH(QString, proposed);
    QFETCH(bool, okEnabled);
    // The placeholder becomes today's date as yyyyMMdd. The test would fail if the date changed
    // between this line and the window reading it.
    proposed.replace(QLatin1String("<date>"), QDate::currentDate().toString("yyyyMMdd"));
    m_store->SetFileName(storePath);
    TFormFile window(nullptr, *m_session);
    m_platform.modals.expectWindow<TFormFileSalva>([&](TFormFileSalva& name) {
        QCOMPARE(name.windowTitle(), QString("Save the configuration to a file"));
        QCOMPARE(name.Label1->text(), QString("Enter the file name"));
        QCOMPARE(name.ButtonOk->text(), QString("&OK"));
        QCOMPARE(name.ButtonAnnulla->text(), QString("&Cancel"));
        QCOMPARE(name.EditNome->text(), proposed);
        QCOMPARE(name.ButtonOk->isEnabled(), okEnabled);
        // Escape cancels the name, so the store keeps storePath, even the empty one.
        QTest::keyClick(name.EditNome, Qt::Key_Escape);
    });
    window.ButtonSalvaConfClick();
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QCOMPARE(m_store->FileName(), storePath);
}

void TestFileWindows::savesUnderTheTypedName()
{
    *m_store->SlotOf(2) = 33;
    // The value 33 is set in the store beforehand, so the reload at the end proves it was written
    // to the file.
    TFormFile window(nullptr, *m_session);
    m_platform.modals.expectWindow<TFormFileSalva>([](TFormFileSalva& name) {
        // Selecting the proposal makes the typed text replace it.
        name.EditNome->selectAll();
        // The blanks around the name are no part of it.
        QTest::keyClicks(name.EditNome, " Officina.Rossi ");
        QTest::keyClick(name.EditNome, Qt::Key_Return);
    });
    window.ButtonSalvaConfClick();
    const QString path = configFile("OfficinaRossi.mrv");
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(m_store->FileName(), path);
    // The saved text begins with the configuration start line that the loader expects, ending in a
    // carriage return and line feed.
    QVERIFY(readFile(path).startsWith("#define start  \"VKT ConfigFile\"\r\n"));
    *m_store->SlotOf(2) = 0;
    // Zeroes cell 2 and reloads the store's own file name. Getting 33 back proves the save wrote
    // the store's cells.
    QVERIFY(m_store->LoadFile());
    QCOMPARE(cellOf2(), 33);
}

void TestFileWindows::longestNameGivesFileNameOf54()
{
    TFormFile window(nullptr, *m_session);
    m_platform.modals.expectWindow<TFormFileSalva>([](TFormFileSalva& name) {
        name.EditNome->clear();
        // Sixty characters are typed and the box keeps 50. With ".mrv" the file name has 54
        // characters, and the file exists on disk.
        QTest::keyClicks(name.EditNome, QString(60, 'n'));
        QCOMPARE(name.EditNome->text().size(), 50);
        name.ButtonOk->click();
    });
    window.ButtonSalvaConfClick();
    QCOMPARE(ConfigurationPaths::fileNameOf(m_store->FileName()).size(), 54);
    QVERIFY(QFileInfo::exists(m_store->FileName()));
}

void TestFileWindows::overwriteQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes overwrites") << true;
    QTest::newRow("No keeps the file") << false;
}

void TestFileWindows::overwriteQuestion()
{
    QFETCH(bool, yes);
    QDir().mkpath(configFolder());
    const QString path = configFile("default.mrv");
    // The file already there holds 44 in cell 2, while the store holds 55. That is how the check
    // tells whether the file was replaced.
    const QByteArray old = configurationWith(44);
    QVERIFY(writeFile(path, old));
    *m_store->SlotOf(2) = 55;

    TFormFile window(nullptr, *m_session);
    m_platform.modals.expectWindow<TFormFileSalva>([](TFormFileSalva& name) {
        name.EditNome->selectAll();
        QTest::keyClicks(name.EditNome, "default");
        QTest::keyClick(name.EditNome, Qt::Key_Return);
    });
    // The answer to the overwrite question. This is the only box the save shows here.
    m_platform.messages.expect(yes ? QMessageBox::Yes : QMessageBox::No);
    window.ButtonSalvaConfClick();

    const Platform::MessageBoxRecord box = m_platform.messages.last();
    // The question is the native path followed by OverwriteText. It is a warning with Yes and No,
    // and No is the default, so Enter keeps the file.
    QCOMPARE(box.text, QDir::toNativeSeparators(path) + "\nThe file exists.\n\nOverwrite it?");
    QCOMPARE(box.caption, QString("File management"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.defaultButton, QMessageBox::No);
    if (yes) {
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(m_store->FileName(), path);
        // Yes replaces the file and the store takes its path. No leaves the bytes and the store's
        // file name as they were.
        QVERIFY(readFile(path) != old);
    } else {
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(m_store->FileName(), QString("default.vkt"));
        QCOMPARE(readFile(path), old);
    }
}

void TestFileWindows::saveFailureIsReported()
{
    // A folder stands where the file would go: the save cannot replace it.
    const QString path = configFile("bloccato.mrv");
    // The folder exists under the name the save would use. That makes the overwrite question come
    // first (answered Yes by the first expectation), and then the failure box.
    QVERIFY(QDir().mkpath(path));
    TFormFile window(nullptr, *m_session);
    m_platform.modals.expectWindow<TFormFileSalva>([](TFormFileSalva& name) {
        name.EditNome->setText("bloccato");
        name.ButtonOk->click();
    });
    m_platform.messages.expect(QMessageBox::Yes);
    m_platform.messages.expect(QMessageBox::Ok);
    window.ButtonSalvaConfClick();

    QCOMPARE(m_platform.messages.count(), 2);
    const Platform::MessageBoxRecord box = m_platform.messages.last();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.caption, QString("File management"));
    QVERIFY2(box.text.startsWith("Cannot save the configuration to " +
                                 QDir::toNativeSeparators(path) + "."),
             qPrintable(box.text));
    // The failure text names the path and gives the translated reason, and the folder is still in
    // place.
    QVERIFY2(box.text.endsWith("\n\nNot a file: nothing replaced."), qPrintable(box.text));
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QCOMPARE(m_store->FileName(), QString("default.vkt"));
}

void TestFileWindows::cancellingTheNameChangesNothing()
{
    TFormFile window(nullptr, *m_session);
    m_platform.modals.expectWindow<TFormFileSalva>(
        [](TFormFileSalva& name) { name.ButtonAnnulla->click(); });
    window.ButtonSalvaConfClick();
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QCOMPARE(m_store->FileName(), QString("default.vkt"));
    // Building the window creates the folder, and cancelling the name leaves it empty.
    QVERIFY(QDir(configFolder()).isEmpty());
}

// --- the main window's commands

void TestFileWindows::openCommand()
{
    QVERIFY(!QFileInfo::exists(configFolder()));
    const QString path = m_programFolder->filePath("altrove.fno");
    QVERIFY(writeFile(path, configurationWith(66)));
    // A dialog description whose filter string is a list of "label|pattern" pairs.
    ConfigurationFileDialog dialog;
    dialog.filter = "VKT Miravo|*.mrv|Farnolia|*.fno";
    // The next file dialog answers with a file outside the configurations folder.
    m_platform.files.nextFileName(path);
    // The command returns only the file name, for the caller to show. The store keeps the full
    // path.
    QCOMPARE(ConfigurationFiles::openWithDialog(nullptr, *m_session, dialog),
             std::optional<QString>("altrove.fno"));

    // Opening the command creates the missing configurations folder and makes it the dialog's
    // initial folder.
    QVERIFY(QFileInfo(configFolder()).isDir());
    QCOMPARE(dialog.initialFolder, configFolder());
    const FileDialogAnswerer::Request request = m_platform.files.asked().value(0);
    QCOMPARE(request.kind, Platform::FileDialogKind::Open);
    QCOMPARE(request.options.directory, configFolder());
    // Each label and pattern pair becomes a Qt name filter of the form "label (pattern)". The
    // default suffix is mrv.
    QCOMPARE(request.options.nameFilters, QStringList({"VKT Miravo (*.mrv)", "Farnolia (*.fno)"}));
    QCOMPARE(request.options.defaultSuffix, QString("mrv"));
    QCOMPARE(cellOf2(), 66);
    QCOMPARE(m_store->FileName(), path);
    // No ECU is connected: the values wait in the program.
    QVERIFY(m_link->callsStartingWith("Write").isEmpty());
    QVERIFY(m_store->hasUnsentChanges());

    // The next time the dialog starts in the folder of the file chosen last.
    m_platform.files.nextCancel();
    QCOMPARE(ConfigurationFiles::openWithDialog(nullptr, *m_session, dialog), std::nullopt);
    // After a successful open, the dialog's folder becomes the folder of the chosen file. The
    // cancelled second open returns nullopt and changes nothing.
    QCOMPARE(m_platform.files.asked().value(1).options.directory, m_programFolder->path());
}

void TestFileWindows::openCommandFailure()
{
    const QString path = m_programFolder->filePath("vuoto.mrv");
    // An empty file: writeFile succeeds with no bytes.
    QVERIFY(writeFile(path, QByteArray()));
    ConfigurationFileDialog dialog;
    m_platform.files.nextFileName(path);
    m_platform.messages.expect(QMessageBox::Ok);
    QCOMPARE(ConfigurationFiles::openWithDialog(nullptr, *m_session, dialog), std::nullopt);
    const Platform::MessageBoxRecord box = m_platform.messages.last();
    QCOMPARE(box.icon, QMessageBox::Critical);
    // Without a file management window the caption is the application's title. The text names the
    // path and ends with the translated reason.
    QCOMPARE(box.caption, Platform::applicationTitle());
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(path)), qPrintable(box.text));
    QVERIFY(box.text.startsWith("Cannot load the configuration from "));
    QVERIFY2(box.text.endsWith("\n\nThe file is empty."), qPrintable(box.text));
    QCOMPARE(m_store->FileName(), QString("default.vkt"));
    QVERIFY(m_link->callsStartingWith("Write").isEmpty());
}

void TestFileWindows::openCommandTellsWhatReachedTheEcu_data()
{
    // Columns: whether an ECU is connected, demo mode, the identifier numbers the link refuses,
    // whether reads fail after the first write, which write loses the line, the parts the message
    // must contain, and the cell 2 expected at the end.
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<bool>("readBackFails");
    // The line breaks off during this write, counted from 1 (-1: never).
    QTest::addColumn<int>("lostAt");
    QTest::addColumn<QStringList>("messageParts");
    QTest::addColumn<int>("cellAfter");
    // These message parts are in Italian, not from the test dictionary.
    const QString refused = QStringLiteral("non ha accettato 1 valori");
    // The refused value by its caption, not only its number.
    const QString caption = QStringLiteral("\n- Ignition type or cylinders");
    const QString notReadBack = QStringLiteral("non è stata riletta");
    QTest::newRow("every value taken")
        << true << false << QList<int>{} << false << -1 << QStringList{} << 66;
    // Identifier 2 is refused, so the store reads it back from the ECU and ends with the ECU's 50,
    // not the file's 66.
    QTest::newRow("a value refused: read back")
        << true << false << QList<int>{2} << false << -1 << QStringList{refused, caption} << 50;
    // The read back fails, so cell 2 keeps the file's 66 and the message says so as well.
    QTest::newRow("a value refused, read back fails")
        << true << false << QList<int>{2} << true << -1
        << QStringList{refused, caption, notReadBack} << 66;
    // Writes are counted from 1, so losing the line at the 11th leaves 10 sent. That is why the
    // message must contain "dopo 10 valori su 61".
    QTest::newRow("line lost part-way: partly sent")
        << true << false << QList<int>{} << false << 11
        << QStringList{QStringLiteral("solo in parte"), QStringLiteral("dopo 10 valori su 61"),
                       QStringLiteral("Rileggere la centralina")}
        << 66;
    // Without an ECU the file is worked on in the program: no failure.
    QTest::newRow("not connected")
        << false << false << QList<int>{} << false << -1 << QStringList{} << 66;
    QTest::newRow("demo, offline by design")
        << false << true << QList<int>{} << false << -1 << QStringList{} << 66;
}

void TestFileWindows::openCommandTellsWhatReachedTheEcu()
{
    QFETCH(bool, connected);
    QFETCH(bool, demo);
    QFETCH(QList<int>, refused);
    QFETCH(bool, readBackFails);
    QFETCH(int, lostAt);
    QFETCH(QStringList, messageParts);
    QFETCH(int, cellAfter);
    const QString path = m_programFolder->filePath("golf.mrv");
    QVERIFY(writeFile(path, configurationWith(66)));
    if (connected)
        connectEcu({0, 0, 1, 31});
    // Not connected: nothing reaches the ECU.
    m_link->refuseAll = !connected;
    for (int number : refused)
        m_link->refusedNumbers << number;
    // The value the ECU gives when identifier 2 is read back after a refusal. This is where the 50
    // of the refused rows comes from.
    m_link->readValues[2] = {50};
    // What happens once the file is being sent.
    int writes = 0;
    // Called on every link call after this point. The read failure starts at the first write, so
    // the reads of connectEcu earlier are unaffected. writes is captured by reference and counts
    // only Write calls.
    m_link->onCall = [this, readBackFails, lostAt, &writes](const QString& call) {
        if (!call.startsWith(QLatin1String("Write")))
            return;
        m_link->failAllReads = readBackFails;
        if (++writes == lostAt) {
            m_link->connected = false;
            m_link->refuseAll = true;
        }
    };
    // Only a connected ECU gets the report. Offline and demo loads show none, and an unexpected
    // report would remain an unmet window in cleanup.
    if (connected)
        answerReport(ReportAnswer::Yes);
    if (!messageParts.isEmpty())
        m_platform.messages.expect(QMessageBox::Ok);
    ConfigurationFileDialog dialog;
    m_platform.files.nextFileName(path);
    // The comma operator switches demo mode first. The expression's value is the open command's
    // result.
    const std::optional<QString> name =
        (m_session->setDemoMode(demo),
         ConfigurationFiles::openWithDialog(nullptr, *m_session, dialog));

    // The status bar names the file only when the ECU took all of it.
    QCOMPARE(name, messageParts.isEmpty() ? std::optional<QString>("golf.mrv") : std::nullopt);
    for (const QString& part : messageParts)
        QVERIFY2(m_platform.messages.last().text.contains(part),
                 qPrintable(m_platform.messages.last().text));
    if (!messageParts.isEmpty())
        QCOMPARE(m_platform.messages.last().icon, QMessageBox::Critical);
    // Refused values: the store holds what the ECU holds, read back after
    // the writes.
    const QStringList calls = m_link->calls;
    // QStringList::lastIndexOf with a regular expression needs the whole entry to match, so this
    // finds the last call starting with Write. With no write it gives -1, and mid(0) then takes
    // every call.
    const int lastWrite = int(calls.lastIndexOf(QRegularExpression(QStringLiteral("Write.*"))));
    // filter matches anywhere in an entry, hence the ^ anchor. A read after the last write must
    // happen exactly when a value was refused.
    const bool readAfterTheWrites =
        !calls.mid(lastWrite + 1)
             .filter(QRegularExpression(QStringLiteral("^ReadParameter")))
             .isEmpty();
    QCOMPARE(readAfterTheWrites, !refused.isEmpty());
    QCOMPARE(cellOf2(), cellAfter);
}

// The cable goes to another car while the report is open: the file is not
// written into it, and the installer is told.
void TestFileWindows::loadMeetsAnotherEcuAfterYes()
{
    const QString path = m_programFolder->filePath("golf.mrv");
    QVERIFY(writeFile(path, configurationWith(66)));
    // The store accepts this identification and reads the ECU whole.
    connectEcu({0, 0, 1, 31});
    m_platform.modals.expectWindow<DifferenceReportWindow>([this](DifferenceReportWindow& report) {
        // The identification changes while the report is open. The check made after Yes must see
        // the new ECU and write nothing.
        m_link->identifyAs({0, 0, 1, 32});
        QTRY_VERIFY(report.ButtonNo->hasFocus());
        QTest::keyClick(report.ButtonNo, Qt::Key_Backtab);
        QTest::keyClick(report.ButtonSi, Qt::Key_Return);
    });
    m_platform.messages.expect(QMessageBox::Ok);
    // Clears the connection's calls, so the Write check sees only what this load caused.
    m_link->clearCalls();
    ConfigurationFileDialog dialog;
    m_platform.files.nextFileName(path);
    QCOMPARE(ConfigurationFiles::openWithDialog(nullptr, *m_session, dialog), std::nullopt);
    QVERIFY(m_link->callsStartingWith(QStringLiteral("Write")).isEmpty());
    QCOMPARE(m_platform.messages.last().text,
             QString("Not the ECU identified at connection: nothing was changed."));
}

// Edits made without the ECU and in no file, then a file opened: asked
// first, as the exit asks.
void TestFileWindows::offlineLoadOverUnsavedEditsAsks_data()
{
    // Columns: the answer to the question about unsaved edits, whether the save dialog is then
    // cancelled, whether the file ends up loaded, and whether the edits end up saved.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveCancelled");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Yes saves them, then loads") << int(QMessageBox::Yes) << false << true << true;
    QTest::newRow("Yes, then the save cancelled: nothing loaded")
        << int(QMessageBox::Yes) << true << false << false;
    QTest::newRow("No lets them go") << int(QMessageBox::No) << false << true << false;
    QTest::newRow("Cancel keeps them") << int(QMessageBox::Cancel) << false << false << false;
}

void TestFileWindows::offlineLoadOverUnsavedEditsAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, saveCancelled);
    QFETCH(bool, loaded);
    QFETCH(bool, saved);
    const QString path = m_programFolder->filePath("golf.mrv");
    QVERIFY(writeFile(path, configurationWith(66)));
    const QString editsPath = m_programFolder->filePath("modifiche.mrv");
    // SetParameter gives 1 when it takes the shown value. The raw cell it produced is kept in
    // edited, to check that it survives when nothing is loaded.
    QCOMPARE(m_store->SetParameter(2, 1), 1);
    const int edited = cellOf2();
    QVERIFY(m_store->hasUnsavedChanges());
    // The question about unsaved edits: a warning whose default is Yes.
    m_platform.messages.expect(QMessageBox::StandardButton(answer));
    ConfigurationFileDialog dialog;
    m_platform.files.nextFileName(path);
    // File dialog answers are used in order. The open dialog takes golf.mrv first, and only after
    // a Yes does the save dialog get the edits' path or a cancel.
    if (answer == QMessageBox::Yes) {
        if (saveCancelled)
            m_platform.files.nextCancel();
        else
            m_platform.files.nextFileName(editsPath);
    }
    const std::optional<QString> name =
        ConfigurationFiles::openWithDialog(nullptr, *m_session, dialog);
    QCOMPARE(m_platform.messages.shown().first().icon, QMessageBox::Warning);
    QCOMPARE(m_platform.messages.shown().first().defaultButton, QMessageBox::Yes);
    QCOMPARE(name.has_value(), loaded);
    // A load sets the file's 66. Otherwise the edit stays, and the file of the edits exists only
    // after a completed save.
    QCOMPARE(cellOf2(), loaded ? 66 : edited);
    QCOMPARE(QFileInfo::exists(editsPath), saved);
    QVERIFY(m_link->callsStartingWith(QStringLiteral("Write")).isEmpty());
}

// A file that switches the cut-off on sends the speed it ends at as well:
// the report shows both, not the option alone.
void TestFileWindows::reportShowsTheValueAnOptionSends()
{
    // Identifier 41 stands for the speed at which the cut-off ends. The file sets it to raw 60.
    const int cutOffSpeed = 41;
    const QString path = m_programFolder->filePath("golf.mrv");
    QVERIFY(writeFile(path, configurationWithCells({{cutOffSpeed, 60}})));
    // The fake link's read values are indexed by the low byte of the identifier's code. The
    // connection's read then gives 255 for this identifier.
    m_link->readValues[ConfCar::CodeOf(cutOffSpeed) & 0xFF] = {255};
    connectEcu({0, 0, 1, 31});
    QList<QStringList> rows;
    // Enter keeps the default No, so nothing is sent and the command returns nullopt. Only the
    // rows are of interest.
    answerReport(ReportAnswer::EnterOnNo, &rows);
    ConfigurationFileDialog dialog;
    m_platform.files.nextFileName(path);
    QCOMPARE(ConfigurationFiles::openWithDialog(nullptr, *m_session, dialog), std::nullopt);
    QCOMPARE(rows.size(), 2);
    // Two rows, with different captions: the option, and the speed the file sends with it. The
    // speed's file value is shown as 2000.
    QVERIFY2(rows[1].last().startsWith(QStringLiteral("2000")), qPrintable(rows[1].join('|')));
    QVERIFY(rows[0].first() != rows[1].first());
}

void TestFileWindows::saveCommand()
{
    const QString path = m_programFolder->filePath("salvato.mrv");
    *m_store->SlotOf(2) = 77;
    ConfigurationFileDialog dialog;
    // The save dialog opens in the configurations folder with only the mrv filter, and the store
    // takes the chosen path.
    m_platform.files.nextFileName(path);
    QCOMPARE(ConfigurationFiles::saveWithDialog(nullptr, *m_session, dialog),
             std::optional<QString>("salvato.mrv"));
    const FileDialogAnswerer::Request request = m_platform.files.asked().value(0);
    QCOMPARE(request.kind, Platform::FileDialogKind::Save);
    QCOMPARE(request.options.directory, configFolder());
    QCOMPARE(request.options.nameFilters, QStringList({"VKT Miravo (*.mrv)"}));
    QCOMPARE(m_store->FileName(), path);
    // The record of identifier 2 with its value 77, as a line of its own in the saved text.
    QVERIFY(readFile(path).contains("\r\n2 2 77\r\n"));
}

void TestFileWindows::saveCommandKeepsTheExtension_data()
{
    // Whether a configuration of that name was there, and the answer to
    // the question about overwriting it (NoButton: none asked).
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QMessageBox::StandardButton>("overwrite");
    // NoButton means no question is expected. Yes and No answer the overwrite question asked for
    // an existing salvato.mrv.
    QTest::newRow("a new name") << false << QMessageBox::NoButton;
    QTest::newRow("over a configuration") << true << QMessageBox::Yes;
    QTest::newRow("not over a configuration") << true << QMessageBox::No;
}

void TestFileWindows::saveCommandKeepsTheExtension()
{
    QFETCH(bool, existing);
    QFETCH(QMessageBox::StandardButton, overwrite);
    // The typed name has another extension. The save writes salvato.mrv instead, and the .csv file
    // is never created.
    const QString typed = m_programFolder->filePath("salvato.csv");
    const QString path = m_programFolder->filePath("salvato.mrv");
    if (existing)
        QVERIFY(writeFile(path, configurationWith(11)));
    *m_store->SlotOf(2) = 77;
    ConfigurationFileDialog dialog;
    m_platform.files.nextFileName(typed);
    // Expectations are queued in the order the boxes come: the overwrite question, if any, then
    // the information box after a save.
    if (overwrite != QMessageBox::NoButton)
        m_platform.messages.expect(overwrite);
    // Only No stops the save. A new name or Yes writes the file and reports it.
    const bool saved = overwrite != QMessageBox::No;
    if (saved)
        m_platform.messages.expect(QMessageBox::Ok);
    QCOMPARE(ConfigurationFiles::saveWithDialog(nullptr, *m_session, dialog),
             saved ? std::optional<QString>("salvato.mrv") : std::nullopt);

    QVERIFY(!QFileInfo::exists(typed));
    QCOMPARE(readFile(path).contains("\r\n2 2 77\r\n"), saved);
    QCOMPARE(m_store->FileName(), saved ? path : QString("default.vkt"));
    // The question names the path that would be replaced, the .mrv one, not the typed one.
    if (overwrite != QMessageBox::NoButton) {
        const Platform::MessageBoxRecord question = m_platform.messages.shown().first();
        QCOMPARE(question.icon, QMessageBox::Warning);
        QVERIFY2(question.text.startsWith(QDir::toNativeSeparators(path) + "\nThe file exists."),
                 qPrintable(question.text));
    }
    if (saved) {
        const Platform::MessageBoxRecord told = m_platform.messages.last();
        QCOMPARE(told.icon, QMessageBox::Information);
        // The information box gives only the file name in MessSalvatoCome.
        QCOMPARE(told.text, QString("The configuration was saved as salvato.mrv."));
    }
}

void TestFileWindows::saveCommandFailure()
{
    // The folder manca does not exist, so the file cannot be written.
    const QString path = m_programFolder->filePath("manca/salvato.mrv");
    ConfigurationFileDialog dialog;
    m_platform.files.nextFileName(path);
    m_platform.messages.expect(QMessageBox::Ok);
    QCOMPARE(ConfigurationFiles::saveWithDialog(nullptr, *m_session, dialog), std::nullopt);
    const Platform::MessageBoxRecord box = m_platform.messages.last();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY2(box.text.startsWith("Cannot save the configuration to " +
                                 QDir::toNativeSeparators(path) + "."),
             qPrintable(box.text));
    QCOMPARE(m_store->FileName(), QString("default.vkt"));
    // The failure text names the native path, the store keeps its file name and no file appears.
    QVERIFY(!QFileInfo::exists(path));
}

void TestFileWindows::commandsCancelled()
{
    ConfigurationFileDialog openDialog;
    ConfigurationFileDialog saveDialog;
    // One cancel for each dialog, used in the order the two commands run.
    m_platform.files.nextCancel();
    m_platform.files.nextCancel();
    QCOMPARE(ConfigurationFiles::openWithDialog(nullptr, *m_session, openDialog), std::nullopt);
    QCOMPARE(ConfigurationFiles::saveWithDialog(nullptr, *m_session, saveDialog), std::nullopt);
    QCOMPARE(m_store->FileName(), QString("default.vkt"));
    QVERIFY(m_link->callsStartingWith("Write").isEmpty());
}

void TestFileWindows::manageFilesReturnsTheFileName_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("left with Esci") << false;
}

void TestFileWindows::manageFilesReturnsTheFileName()
{
    QFETCH(bool, save);
    // manageFiles runs TFormFile as a modal, so its answers are queued as windows. The save button
    // then brings up the name window.
    m_platform.modals.expectWindow<TFormFile>([save](TFormFile& window) {
        if (save)
            window.ButtonSalvaConf->click();
        else
            QTest::keyClick(window.ButtonCaricaConf, Qt::Key_Escape);
    });
    if (save)
        m_platform.modals.expectWindow<TFormFileSalva>([](TFormFileSalva& name) {
            name.EditNome->setText("gestito");
            QTest::keyClick(name.EditNome, Qt::Key_Return);
        });
    // The returned name is the saved file's name with the .mrv added. Leaving with Escape gives
    // nullopt.
    const std::optional<QString> shown = ConfigurationFiles::manageFiles(nullptr, *m_session);
    if (save)
        QCOMPARE(shown, std::optional<QString>("gestito.mrv"));
    else
        QCOMPARE(shown, std::nullopt);
}

void TestFileWindows::managedLoadNotTakenByTheEcuNamesNoFile()
{
    QDir().mkpath(configFolder());
    QVERIFY(writeFile(configFile("a.mrv"), configurationWith(11)));
    connectEcu({0, 0, 1, 31});
    // The ECU refuses identifier 2, so the load is not taken whole and no file name is returned.
    m_link->refusedNumbers << 2;
    m_platform.modals.expectWindow<TFormFile>(
        [](TFormFile& window) { window.ButtonCaricaConf->click(); });
    m_platform.modals.expectWindow<TFormApriFile>(
        [](TFormApriFile& list) { list.ButtonCarica->click(); });
    answerReport(ReportAnswer::Yes);
    m_platform.messages.expect(QMessageBox::Ok);
    QCOMPARE(ConfigurationFiles::manageFiles(nullptr, *m_session), std::nullopt);
    // The message counts the one refused value. The read afterwards puts the ECU's value into the
    // store.
    QVERIFY(m_platform.messages.last().text.contains(QStringLiteral("1 valori")));
    // The store holds what the ECU gave back, not the refused file value.
    QVERIFY(!m_link->callsStartingWith("ReadParameter").isEmpty());
}

// Demo mode, which the main window hands to both commands, loads a file over
// a connected ECU as over none: sent, with nothing read to compare and no
// question (an unexpected report or box fails the test).
void TestFileWindows::demoSendsAFileWithoutAsking_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("open dialog") << "open";
    QTest::newRow("file management") << "manage";
}

void TestFileWindows::demoSendsAFileWithoutAsking()
{
    QFETCH(QString, command);
    QDir().mkpath(configFolder());
    const QString path = configFile("golf.mrv");
    QVERIFY(writeFile(path, configurationWith(66)));
    connectEcu({0, 0, 1, 31});
    // Clears the connection's reads, so the Write check sees only the load's writes.
    m_link->clearCalls();
    std::optional<QString> name;
    if (command == "open") {
        ConfigurationFileDialog dialog;
        m_platform.files.nextFileName(path);
        // Demo mode is switched on just before the command. The file is sent with no report and no
        // box, and the file name is returned.
        name = (m_session->setDemoMode(true),
                ConfigurationFiles::openWithDialog(nullptr, *m_session, dialog));
    } else {
        m_platform.modals.expectWindow<TFormFile>(
            [](TFormFile& window) { window.ButtonCaricaConf->click(); });
        m_platform.modals.expectWindow<TFormApriFile>(
            [](TFormApriFile& list) { list.ButtonCarica->click(); });
        name = (m_session->setDemoMode(true), ConfigurationFiles::manageFiles(nullptr, *m_session));
    }
    QCOMPARE(name, std::optional<QString>("golf.mrv"));
    QVERIFY(!m_link->callsStartingWith("Write").isEmpty());
    QCOMPARE(cellOf2(), 66);
}

// --- before a file overwrites a connected ECU

void TestFileWindows::reportDecidesWhatIsSent_data()
{
    // Columns: how the report is answered, and whether the file is then sent.
    QTest::addColumn<ReportAnswer>("answer");
    QTest::addColumn<bool>("sent");
    QTest::newRow("Yes sends") << ReportAnswer::Yes << true;
    QTest::newRow("Enter keeps the default No") << ReportAnswer::EnterOnNo << false;
    QTest::newRow("Esc sends nothing") << ReportAnswer::Escape << false;
}

void TestFileWindows::reportDecidesWhatIsSent()
{
    QFETCH(ReportAnswer, answer);
    QFETCH(bool, sent);
    const QString path = m_programFolder->filePath("golf.mrv");
    // The file changes identifier 2 to 36 and identifier 56 to 50. These give the two report rows
    // checked below.
    QVERIFY(writeFile(path, configurationWithCells({{2, 36}, {56, 50}})));
    connectEcu({4, 0, 1, 30});
    // The store's text right after the connection read: what the ECU holds. The single backup must
    // equal it.
    const QByteArray ecuBefore = m_store->fileText();
    m_link->clearCalls();

    QList<QStringList> rows;
    answerReport(answer, &rows);
    ConfigurationFileDialog dialog;
    m_platform.files.nextFileName(path);
    const std::optional<QString> name =
        ConfigurationFiles::openWithDialog(nullptr, *m_session, dialog);

    // Captions and list items as the editors show them; an item the
    // dictionary lacks keeps its design text.
    QCOMPARE(rows, (QList<QStringList>{{"Ignition type or cylinders", "biBobina", "4 cylinders"},
                                       {"Change-over speed", "2000 rpm", "2400 rpm"}}));
    QCOMPARE(name, sent ? std::optional<QString>("golf.mrv") : std::nullopt);
    QCOMPARE(m_link->callsStartingWith("Write").isEmpty(), !sent);
    // Sent, the store holds the file's 36. Otherwise it keeps the value read at connection.
    QCOMPARE(cellOf2(), sent ? 36 : 50);
    // The ECU's configuration is kept before the file replaces it.
    const QStringList backups = backupNames();
    // A backup is written only when the file is actually sent, and only one.
    QCOMPARE(backups.size(), sent ? 1 : 0);
    if (sent)
        QCOMPARE(readFile(backupFolder() + '/' + backups[0]), ecuBefore);
}

void TestFileWindows::reportShowsValuesAsTheEditors_data()
{
    // Raw cells, as pairs of identifier and value; the ECU's are set on the
    // defaults, the file's on the ECU's.
    QTest::addColumn<QList<int>>("ecuCells");
    QTest::addColumn<QList<int>>("fileCells");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::newRow("the over-rev threshold, its option on in both")
        << QList<int>{62, 30} << QList<int>{62, 16}
        << QList<QStringList>{{"Soglia di intervento del fuori giri", "4000 rpm", "7500 rpm"}};
    QTest::newRow("the over-rev option switched off")
        << QList<int>{62, 16} << QList<int>{62, 12}
        << QList<QStringList>{{"Opzione ritorno a benzina in fuori giri", "Attivo", "Disattivo"}};
    QTest::newRow("sign and magnitude")
        << QList<int>{55, 133} << QList<int>{55, 3}
        << QList<QStringList>{{"Posizione attuatore a sonda fredda (def. +/-)", "-5", "3"}};
    QTest::newRow("the level sensor list's item")
        << QList<int>{59, 129} << QList<int>{59, 131}
        << QList<QStringList>{{"Tipo di sensore Livello GAS", "V.K.T.", "Non Standard"}};
    QTest::newRow("a temperature on its row's grid")
        << QList<int>{58, 140} << QList<int>{58, 156}
        << QList<QStringList>{{"Temperatura minima per il cambio", "21 \u00b0C", "15 \u00b0C"}};
    QTest::newRow("a value the emulation window sets")
        << QList<int>{6, 18} << QList<int>{6, 0}
        << QList<QStringList>{
               {"Definizione parametri emulazione sonda Lambda: Tempo di basso", "360 ms", "0 ms"}};
}

void TestFileWindows::reportShowsValuesAsTheEditors()
{
    QFETCH(QList<int>, ecuCells);
    QFETCH(QList<int>, fileCells);
    QFETCH(QList<QStringList>, rows);
    // Detached copies leave the store alone. The report is built straight from the comparison,
    // without a modal window.
    ConfCar ecu = m_store->detachedCopy();
    // Steps by 2. A trailing identifier without a value would be ignored.
    for (int cell = 0; cell + 1 < ecuCells.size(); cell += 2)
        *ecu.SlotOf(ecuCells[cell]) = ecuCells[cell + 1];
    ConfCar file = ecu.detachedCopy();
    for (int cell = 0; cell + 1 < fileCells.size(); cell += 2)
        *file.SlotOf(fileCells[cell]) = fileCells[cell + 1];
    const DifferenceReportWindow report(ConfigurationComparison::compare(ecu, file), ecu, file);
    QList<QStringList> shown;
    for (int row = 0; row < report.TableDifferenze->rowCount(); ++row)
        shown << report.rowTexts(row);
    QCOMPARE(shown, rows);
    // The value columns hold their texts whole.
    const QFontMetrics metrics(report.TableDifferenze->font());
    for (const QStringList& texts : qAsConst(shown))
        for (int column = 1; column < texts.size(); ++column)
            QVERIFY(report.TableDifferenze->columnWidth(column) >
                    metrics.horizontalAdvance(texts[column]));
}

void TestFileWindows::everyValueHasAName()
{
    // The wording uses a dictionary session of its own, not the test dictionary loaded in init.
    const DictionarySession dictionary;
    const ParameterWording wording(dictionary);
    // Every identifier the file holds, each element of an array.
    for (int id = 1; id <= ConfCar::LastFileIdentifier; ++id) {
        // Identifiers without a kind in the parameter table have no caption to check.
        if (ParameterTable::row(id).kind == ParameterTable::Kind::None)
            continue;
        // An array gets one caption per element, indexes 0 to count - 1. A single value gets index
        // -1, and the loop runs once, since -1 < max(0, 0).
        const int elements = ConfCar::CellCountOf(id) > 1 ? ConfCar::CellCountOf(id) : 0;
        for (int index = elements > 0 ? 0 : -1; index < std::max(elements, 0); ++index) {
            const QString name = wording.caption(id, index);
            bool number = false;
            name.toInt(&number);
            // A caption that is empty, or that reads as a bare integer, fails the check. The
            // failure message gives the identifier.
            QVERIFY2(!number && !name.isEmpty(), qPrintable(QString::number(id)));
        }
    }
}

void TestFileWindows::fileTheEcuHoldsIsNotSent()
{
    const QString path = m_programFolder->filePath("uguale.mrv");
    // Written from the store before connecting. The connection read leaves the same values, so the
    // ECU already holds this file.
    QVERIFY(writeFile(path, m_store->fileText()));
    connectEcu({0, 0, 1, 31});
    m_platform.messages.expect(QMessageBox::Ok);
    ConfigurationFileDialog dialog;
    m_platform.files.nextFileName(path);
    QCOMPARE(ConfigurationFiles::openWithDialog(nullptr, *m_session, dialog), std::nullopt);
    // No report, no write and no backup. A single information box, and the command returns
    // nullopt.
    QCOMPARE(m_platform.messages.last().text, QString("The ECU already holds this file."));
    QCOMPARE(m_platform.messages.last().icon, QMessageBox::Information);
    QVERIFY(m_link->callsStartingWith("Write").isEmpty());
    QVERIFY(backupNames().isEmpty());
}

void TestFileWindows::damagedFileOverAnEcuShowsNoReport()
{
    const QString path = m_programFolder->filePath("rotto.mrv");
    // The start line is right but the next line is not a valid header. The load stops with the
    // damaged-header reason before any report.
    QVERIFY(writeFile(path, "#define start  \"VKT ConfigFile\"\r\nnot a header\r\n"));
    connectEcu({0, 0, 1, 31});
    m_platform.messages.expect(QMessageBox::Ok);
    ConfigurationFileDialog dialog;
    m_platform.files.nextFileName(path);
    QCOMPARE(ConfigurationFiles::openWithDialog(nullptr, *m_session, dialog), std::nullopt);
    QVERIFY2(m_platform.messages.last().text.endsWith("The header of the file is damaged."),
             qPrintable(m_platform.messages.last().text));
    QVERIFY(m_link->callsStartingWith("Write").isEmpty());
    QCOMPARE(m_store->FileName(), QString("default.vkt"));
}

void TestFileWindows::shorterFileTellsWhatItHeld_data()
{
    // Columns: the file's cell of identifier 2, whether a report comes first, and the one message
    // expected.
    QTest::addColumn<int>("fileCell2"); // the ECU holds 50
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QString>("message");
    const QString note =
        QStringLiteral("The file holds only 39 records: the others stay as the ECU has them.");
    QTest::newRow("values that change: after the report") << 36 << true << note;
    // With the ECU's own 50, nothing changes, so no report appears. The message puts the
    // already-held text, a blank line and the note together, and no name is returned.
    QTest::newRow("values the ECU holds")
        << 50 << false << "The ECU already holds this file.\n\n" + note;
}

void TestFileWindows::shorterFileTellsWhatItHeld()
{
    QFETCH(int, fileCell2);
    QFETCH(bool, reported);
    QFETCH(QString, message);
    // An older, shorter file: the start line, the header and the records of
    // the identifiers 0 to 38, the last one ending with its line end.
    const QList<QByteArray> lines = configurationWithCells({{2, fileCell2}}).split('\n');
    const QString path = m_programFolder->filePath("vecchio.mrv");
    QVERIFY(writeFile(path, lines.mid(0, 41).join('\n') + '\n'));
    *m_store->SlotOf(40) = 77; // record 40 is not in the file
    connectEcu({0, 0, 1, 31});
    if (reported)
        answerReport(ReportAnswer::Yes);
    // Exactly one information box is expected in both rows, after the report when there is one.
    m_platform.messages.expect(QMessageBox::Ok);
    ConfigurationFileDialog dialog;
    m_platform.files.nextFileName(path);
    const std::optional<QString> name =
        ConfigurationFiles::openWithDialog(nullptr, *m_session, dialog);

    QCOMPARE(m_platform.messages.count(), 1);
    QCOMPARE(m_platform.messages.last().text, message);
    QCOMPARE(m_platform.messages.last().icon, QMessageBox::Information);
    // The name is returned only when the file was sent, and cell 2 then holds the file's value.
    QCOMPARE(name, reported ? std::optional<QString>("vecchio.mrv") : std::nullopt);
    QCOMPARE(cellOf2(), fileCell2);
    QCOMPARE(*m_store->SlotOf(40), 77);
}

void TestFileWindows::overwriteShowsWhatTheEcuReallyHolds()
{
    // The store holds this car's 2000 rpm; the cable now goes to an ECU of
    // the same identification that holds 3000 rpm and 6 cylinders.
    const QString path = m_programFolder->filePath("golf.mrv");
    QVERIFY(writeFile(path, configurationWithCells({{56, 50}})));
    connectEcu({0, 0, 1, 31});
    // After the connection read, the ECU's values change. The report and the backup must use these
    // values, read again before the load.
    m_link->readValues[56] = {40};
    m_link->readValues[2] = {22};

    QList<QStringList> rows;
    answerReport(ReportAnswer::Yes, &rows);
    ConfigurationFileDialog dialog;
    m_platform.files.nextFileName(path);
    QCOMPARE(ConfigurationFiles::openWithDialog(nullptr, *m_session, dialog),
             std::optional<QString>("golf.mrv"));

    // The file leaves 2 as the store had it, but the ECU holds 22: the
    // report tells the ECU's values, and the backup keeps them.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1], (QStringList{"Change-over speed", "3000 rpm", "2400 rpm"}));
    const QStringList backups = backupNames();
    QCOMPARE(backups.size(), 1);
    const QByteArray backup = readFile(backupFolder() + '/' + backups[0]);
    // The backup holds the values read again, as records of identifiers 56 and 2.
    QVERIFY(backup.contains("\r\n56 56 40\r\n"));
    QVERIFY(backup.contains("\r\n2 2 22\r\n"));
    // Named after the ECU, and kept before a load.
    QVERIFY2(backups[0].endsWith("_k0_v31_carica.mrv"), qPrintable(backups[0]));
    // The file's value is in the store after the load.
    QCOMPARE(*m_store->SlotOf(56), 50);
    // The fault bits the ECU recorded are never sent by a load.
    QVERIFY(m_link->callsStartingWith("WriteParameter(53,").isEmpty());
}

void TestFileWindows::overwriteOfAnotherOrSilentEcuChangesNothing_data()
{
    // Columns: the identification bytes the link answers with now, whether it answers at all,
    // whether reads fail, and the message expected. The first row uses bytes other than `same`.
    QTest::addColumn<QByteArray>("ecuNow"); // the ECU on the line ({0, 0, 1, 31} accepted)
    QTest::addColumn<bool>("identifies");
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<QString>("message");
    const QByteArray same("\x00\x00\x01\x1f", 4);
    const QString otherEcu = "Not the ECU identified at connection: nothing was changed.";
    const QString notRead = "Cannot read the ECU: nothing was changed.";
    QTest::newRow("another car's ECU")
        << QByteArray("\x00\x00\x01\x20", 4) << true << false << otherEcu;
    QTest::newRow("no identification") << same << false << false << notRead;
    QTest::newRow("a value not read") << same << true << true << notRead;
}

void TestFileWindows::overwriteOfAnotherOrSilentEcuChangesNothing()
{
    QFETCH(QByteArray, ecuNow);
    QFETCH(bool, identifies);
    QFETCH(bool, readFails);
    QFETCH(QString, message);
    QDir().mkpath(configFolder());
    QVERIFY(writeFile(configFile("a.mrv"), configurationWith(11)));
    connectEcu({0, 0, 1, 31});
    // From here on the link answers identification with these bytes. The store still holds the
    // identification accepted by connectEcu.
    std::copy(ecuNow.cbegin(), ecuNow.cend(), m_link->identification);
    m_link->identificationResult = identifies;
    m_link->failAllReads = readFails;
    // Would be the ECU's new value of identifier 2. It must never reach the store, since the load
    // stops first.
    m_link->readValues[2] = {22};
    // Snapshot of every cell, compared whole at the end.
    const auto before = m_store->cells();

    // The file management window stays open: no report, a message.
    m_platform.modals.expectWindow<TFormFile>([](TFormFile& window) {
        // The click runs the entire load, list and message included, before returning. The window
        // is still open afterwards, so Escape is what closes it.
        window.ButtonCaricaConf->click();
        QTest::keyClick(window.ButtonCaricaConf, Qt::Key_Escape);
    });
    m_platform.modals.expectWindow<TFormApriFile>(
        [](TFormApriFile& list) { QTest::keyClick(list.FileListBox, Qt::Key_Return); });
    m_platform.messages.expect(QMessageBox::Ok);
    QCOMPARE(ConfigurationFiles::manageFiles(nullptr, *m_session), std::nullopt);

    QCOMPARE(m_platform.messages.last().text, message);
    QCOMPARE(m_platform.messages.last().icon, QMessageBox::Critical);
    QVERIFY(m_link->callsStartingWith("Write").isEmpty());
    QVERIFY(backupNames().isEmpty());
    // Nothing is written, no backup is kept, the cells are as before and the file name is
    // unchanged.
    QVERIFY(m_store->cells() == before);
    QCOMPARE(m_store->FileName(), QString("default.vkt"));
}

void TestFileWindows::failedBackupAsksBeforeTheOverwrite_data()
{
    // Column: whether the question about the failed backup is answered Yes.
    QTest::addColumn<bool>("goesOn"); // the answer: Yes, or the default No
    QTest::newRow("No, the default") << false;
    QTest::newRow("Yes: loaded without a backup") << true;
}

void TestFileWindows::failedBackupAsksBeforeTheOverwrite()
{
    QFETCH(bool, goesOn);
    const QString path = m_programFolder->filePath("golf.mrv");
    QVERIFY(writeFile(path, configurationWith(36)));
    connectEcu({0, 0, 1, 31});
    // A file where the backup folder should be: no copy can be written.
    QVERIFY(writeFile(backupFolder(), "not a folder"));
    const int cellBefore = cellOf2();

    // The report comes first and is answered Yes. The backup question follows it, as the second
    // expectation.
    answerReport(ReportAnswer::Yes);
    m_platform.messages.expect(goesOn ? QMessageBox::Yes : QMessageBox::No);
    ConfigurationFileDialog dialog;
    m_platform.files.nextFileName(path);
    const std::optional<QString> name =
        ConfigurationFiles::openWithDialog(nullptr, *m_session, dialog);

    const Platform::MessageBoxRecord box = m_platform.messages.last();
    // The question starts with the dictionary text and a blank line. It is a warning with Yes and
    // No, and No is the default.
    QVERIFY2(box.text.startsWith("The backup could not be written. Continue anyway?\n\n"),
             qPrintable(box.text));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.defaultButton, QMessageBox::No);
    QCOMPARE(name, goesOn ? std::optional<QString>("golf.mrv") : std::nullopt);
    // Yes sends the file without a backup. No writes nothing and keeps the cell.
    QCOMPARE(m_link->callsStartingWith("Write").isEmpty(), !goesOn);
    QCOMPARE(cellOf2(), goesOn ? 36 : cellBefore);
}

void TestFileWindows::focusGoesBackToTheOwner()
{
    // A main window stand-in with the focus on one of its buttons.
    QWidget owner;
    // The owner takes ownership of the button, so the button is deleted with the owner at the end
    // of the test.
    auto* entry = new QPushButton("entry", &owner);
    owner.show();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    entry->setFocus();
    QTRY_VERIFY(entry->hasFocus());

    // A load the ECU does not wholly take: the message is answered with
    // Enter and the file management window closes.
    QDir().mkpath(configFolder());
    QVERIFY(writeFile(configFile("a.mrv"), configurationWith(11)));
    connectEcu({0, 0, 1, 31});
    m_link->refusedNumbers << 2;
    m_platform.modals.expectWindow<TFormFile>(
        [](TFormFile& window) { QTest::keyClick(window.ButtonCaricaConf, Qt::Key_Return); });
    m_platform.modals.expectWindow<TFormApriFile>(
        [](TFormApriFile& list) { QTest::keyClick(list.FileListBox, Qt::Key_Return); });
    answerReport(ReportAnswer::Yes);
    m_platform.messages.expect(QMessageBox::Ok);
    // The owner is the parent of the file management window, and the keyboard focus must come back
    // to its button afterwards.
    QCOMPARE(ConfigurationFiles::manageFiles(&owner, *m_session), std::nullopt);

    // The keyboard works in the owner again.
    QTRY_VERIFY(entry->hasFocus());
    QCOMPARE(QApplication::activeWindow(), &owner);
}

void TestFileWindows::backupsListNewestFirstAndLoad()
{
    const ConfigurationBackups backups(backupFolder());
    ConfCar older = m_store->detachedCopy();
    ConfCar newer = m_store->detachedCopy();
    *newer.SlotOf(2) = 36;
    // The time all three copies are built around. The older copy is saved one day earlier at the
    // same clock time.
    const QDateTime taken(QDate(2026, 12, 16), QTime(14, 30, 12));
    QString newerPath;
    QCOMPARE(backups.save(older, taken.addDays(-1)), ConfigurationBackups::Result::Written);
    // newerPath receives the written copy's path, which the store must take after the load.
    QCOMPARE(backups.save(newer, taken, nullptr, &newerPath),
             ConfigurationBackups::Result::Written);
    // Connected after the copies are written, so loading a backup goes through the report like a
    // file.
    connectEcu({0, 0, 1, 31});

    m_platform.modals.expectWindow<TFormFile>(
        [](TFormFile& window) { window.ButtonBackup->click(); });
    QStringList firstRow;
    m_platform.modals.expectWindow<BackupListWindow>([&firstRow](BackupListWindow& list) {
        QCOMPARE(list.windowTitle(), QString("ECU backups"));
        // Two backups. Row 0 is the newest, and Return loads it.
        QCOMPARE(list.backupCount(), 2);
        const QTreeWidgetItem* first = list.ListBackup->topLevelItem(0);
        for (int column = 0; column < 3; ++column)
            firstRow << first->text(column);
        QTest::keyClick(list.ListBackup, Qt::Key_Return);
    });
    answerReport(ReportAnswer::Yes);
    QCOMPARE(ConfigurationFiles::manageFiles(nullptr, *m_session),
             std::optional<QString>(QFileInfo(newerPath).fileName()));

    // Column 1 is the time, and column 2 the ECU text built from the copy's identification.
    QCOMPARE(firstRow.value(1), QString("14:30:12"));
    QCOMPARE(firstRow.value(2), QString("kind 0, version 0"));
    QCOMPARE(cellOf2(), 36);
    QCOMPARE(m_store->FileName(), newerPath);
}

void TestFileWindows::connectEcu(const IdentificationBlock& identification)
{
    // The link is connected and identified before the store accepts the identification.
    // ReadAllFromEcu then fills the store from this link.
    m_link->connected = true;
    m_link->identifyAs(identification);
    m_store->acceptEcu(identification);
    // As the connection does: the store is this ECU's once read whole.
    QVERIFY(m_store->ReadAllFromEcu());
}

void TestFileWindows::backupNamesTheAcceptedEcu_data()
{
    // Column: whether the ECU still answers identification when the backup is kept.
    QTest::addColumn<bool>("ecuAnswers");
    QTest::newRow("ECU silent since it was accepted") << false;
    QTest::newRow("ECU answering") << true;
}

void TestFileWindows::backupNamesTheAcceptedEcu()
{
    QFETCH(bool, ecuAnswers);
    connectEcu({7, 35, 1, 42});
    // Set after the connection. keep must name the file in either case, so it cannot depend on
    // asking the ECU.
    m_link->identificationResult = ecuAnswers;
    m_link->clearCalls();
    // Keeps a copy of the whole store in the session's backup folder.
    m_session->backups().keep(*m_store);

    // The copy names the ECU the connection accepted, without asking it.
    const QStringList backups = backupNames();
    QCOMPARE(backups.size(), 1);
    // The name ends with the second and fourth numbers of the accepted identification. The file's
    // second line holds all four, with the \r left by the split.
    QVERIFY2(backups.first().endsWith("_k35_v42_lettura.mrv"), qPrintable(backups.first()));
    QCOMPARE(readFile(backupFolder() + '/' + backups.first()).split('\n').value(1),
             QByteArray("7 35 1 42\r"));
    // After clearCalls, not a single identification request went out.
    QVERIFY(m_link->callsStartingWith("ReadIdentification").isEmpty());

    QString ecuColumn;
    m_platform.modals.expectWindow<TFormFile>([](TFormFile& window) {
        window.ButtonBackup->click();
        // The backup button opens the list. Escape then closes the file management window after
        // the list is gone.
        QTest::keyClick(window.ButtonBackup, Qt::Key_Escape);
    });
    m_platform.modals.expectWindow<BackupListWindow>([&ecuColumn](BackupListWindow& list) {
        const QTreeWidgetItem* first = list.ListBackup->topLevelItem(0);
        QVERIFY(first);
        ecuColumn = first->text(2);
        QTest::keyClick(list.ListBackup, Qt::Key_Escape);
    });
    QCOMPARE(ConfigurationFiles::manageFiles(nullptr, *m_session), std::nullopt);
    QCOMPARE(ecuColumn, QString("kind 35, version 42"));
}

void TestFileWindows::backupsTellHowManyValuesDifferFromTheStore()
{
    // The store as edited without an ECU: the copies are compared with it,
    // not with the defaults or an ECU.
    QCOMPARE(m_store->SetParameter(56, 2100), 1);
    QVERIFY(!m_link->connected);
    const ConfigurationBackups backups(backupFolder());
    const QDateTime taken(QDate(2026, 12, 16), QTime(14, 30, 12));
    ConfCar older = m_store->detachedCopy();
    *older.SlotOf(2) = 36;
    *older.SlotOf(5) = 20;
    // The copy from two days back is the store itself, so its column reads "same". The older copy
    // differs in identifiers 2 and 5 and reads "2".
    QCOMPARE(backups.save(*m_store, taken.addDays(-2)), ConfigurationBackups::Result::Written);
    QCOMPARE(backups.save(older, taken.addDays(-1)), ConfigurationBackups::Result::Written);
    // The name a copy of kind 0 and version 0 would have at that time, filled with text that is no
    // configuration. It is the newest, and its column reads "unreadable".
    QVERIFY(writeFile(backupFolder() + '/' + ConfigurationBackups::fileNameFor(taken, 0, 0),
                      "damaged"));

    m_platform.modals.expectWindow<TFormFile>([](TFormFile& window) {
        QTRY_VERIFY(window.ButtonCaricaConf->hasFocus());
        // Two Downs bring the focus to the backup button, Return opens the list, and Escape closes
        // the file management window afterwards.
        QTest::keyClick(window.ButtonCaricaConf, Qt::Key_Down);
        QTest::keyClick(window.ButtonSalvaConf, Qt::Key_Down);
        QVERIFY(window.ButtonBackup->hasFocus());
        QTest::keyClick(window.ButtonBackup, Qt::Key_Return);
        QTest::keyClick(window.ButtonBackup, Qt::Key_Escape);
    });
    QString heading;
    QStringList differences;
    m_platform.modals.expectWindow<BackupListWindow>(
        [&heading, &differences](BackupListWindow& list) {
            heading = list.ListBackup->headerItem()->text(3);
            for (int row = 0; row < list.backupCount(); ++row)
                differences << list.ListBackup->topLevelItem(row)->text(3);
            QTest::keyClick(list.ListBackup, Qt::Key_Escape);
        });
    QCOMPARE(ConfigurationFiles::manageFiles(nullptr, *m_session), std::nullopt);
    QCOMPARE(heading, QString("Values that differ"));
    // Newest first.
    QCOMPARE(differences, (QStringList{"unreadable", "2", "same"}));
    // Looking at the list changes nothing in the store.
    QCOMPARE(m_store->ShownValue(56), 2100.0);
}

void TestFileWindows::backupsSayWhyEachWasTaken()
{
    const ConfigurationBackups backups(backupFolder());
    const QDateTime taken(QDate(2026, 12, 16), QTime(10, 37, 27));
    ConfCar older = m_store->detachedCopy();
    *older.SlotOf(2) = 36;
    // A copy written before reasons were recorded, the changes not sent and
    // two copies of the same second.
    QCOMPARE(backups.save(older, taken.addDays(-1)), ConfigurationBackups::Result::Written);
    // A name not yet used in the folder for that second and reason, written by hand with a
    // configuration as content.
    QVERIFY(writeFile(backupFolder() + '/' +
                          ConfigurationBackups::unusedFileNameFor(backupFolder(), taken, 0, 0,
                                                                  BackupReason::UnsentChanges),
                      configurationWith(37)));
    // Two more copies in the same second. Each gets a name of its own, so there are four files.
    QCOMPARE(backups.save(*m_store, taken, nullptr, nullptr, BackupReason::BeforeErase),
             ConfigurationBackups::Result::Written);
    QCOMPARE(backups.save(older, taken, nullptr, nullptr, BackupReason::ReadAtConnection),
             ConfigurationBackups::Result::Written);

    m_platform.modals.expectWindow<TFormFile>([](TFormFile& window) {
        QTRY_VERIFY(window.ButtonCaricaConf->hasFocus());
        QTest::keyClick(window.ButtonCaricaConf, Qt::Key_Down);
        QTest::keyClick(window.ButtonSalvaConf, Qt::Key_Down);
        QTest::keyClick(window.ButtonBackup, Qt::Key_Return);
        QTest::keyClick(window.ButtonBackup, Qt::Key_Escape);
    });
    QString heading;
    QList<QStringList> rows;
    m_platform.modals.expectWindow<BackupListWindow>([&heading, &rows](BackupListWindow& list) {
        // Column 4 holds the translated reason, and column 1 the time.
        heading = list.ListBackup->headerItem()->text(4);
        for (int row = 0; row < list.backupCount(); ++row) {
            const QTreeWidgetItem* item = list.ListBackup->topLevelItem(row);
            rows << QStringList{item->text(1), item->text(4)};
        }
        QTest::keyClick(list.ListBackup, Qt::Key_Escape);
    });
    QCOMPARE(ConfigurationFiles::manageFiles(nullptr, *m_session), std::nullopt);
    QCOMPARE(heading, QString("Reason"));
    // The copies of one second, the last written first.
    QCOMPARE(rows, (QList<QStringList>{{"10:37:27", "read at connection"},
                                       {"10:37:27", "before an erase"},
                                       {"10:37:27", "changes not sent"},
                                       {"10:37:27", QString(QChar(0x2014))}}));
}

void TestFileWindows::noBackupsShowsNotice()
{
    m_platform.modals.expectWindow<TFormFile>([](TFormFile& window) {
        window.ButtonBackup->click();
        QTest::keyClick(window.ButtonBackup, Qt::Key_Escape);
    });
    // Without backups, the button shows an information box and no list. The file management window
    // then closes with Escape.
    m_platform.messages.expect(QMessageBox::Ok);
    QCOMPARE(ConfigurationFiles::manageFiles(nullptr, *m_session), std::nullopt);
    QCOMPARE(m_platform.messages.last().text, QString("No backups."));
    QCOMPARE(m_platform.messages.last().icon, QMessageBox::Information);
}

void TestFileWindows::datalogButtonAsksForARecording()
{
    // The chart opens from the file window as in the program.
    TFormFile window(nullptr, *m_session, &TFormGrafico::openWithDialog);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    m_platform.files.nextCancel();
    window.ButtonDatalog->setFocus();
    // Space activates the focused button and opens exactly one Open dialog.
    QTest::keyClick(window.ButtonDatalog, Qt::Key_Space);
    QCOMPARE(m_platform.files.asked().size(), 1);
    const FileDialogAnswerer::Request request = m_platform.files.asked().first();
    QCOMPARE(request.kind, Platform::FileDialogKind::Open);
    // The recordings lie beside the configurations.
    QCOMPARE(request.options.directory, m_programFolder->path() + "/Datalog");
    QCOMPARE(request.options.nameFilters, QStringList{"Datalog (*.csv)"});
    // Cancelled: the window stays, nothing else is shown.
    QVERIFY(window.isVisible());
    QCOMPARE(m_platform.messages.count(), 0);
}

void TestFileWindows::failureTextAlwaysNamesTheFile_data()
{
    QTest::addColumn<QString>("messageTemplate");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("shown");
    // Native separators, so on Windows the expected path has backslashes.
    const QString path = QDir::toNativeSeparators("/a/b.mrv");
    QTest::newRow("with %1") << "Cannot load %1."
                             << "why"
                             << "Cannot load " + path + ".\n\nwhy";
    // A template without %1 gets the path on a line of its own after it. An empty reason adds no
    // blank line or text at the end.
    QTest::newRow("cut before %1") << "Cannot load"
                                   << "why"
                                   << "Cannot load\n" + path + "\n\nwhy";
    QTest::newRow("no reason") << "Cannot load %1."
                               << ""
                               << "Cannot load " + path + ".";
}

void TestFileWindows::failureTextAlwaysNamesTheFile()
{
    QFETCH(QString, messageTemplate);
    QFETCH(QString, reason);
    QFETCH(QString, shown);
    m_platform.messages.expect(QMessageBox::Ok);
    // Called directly, with a caption of its own. It always shows a critical box.
    Messages::reportFailure(nullptr, "Caption", messageTemplate, "/a/b.mrv", reason);
    QCOMPARE(m_platform.messages.last().text, shown);
    QCOMPARE(m_platform.messages.last().caption, QString("Caption"));
    QCOMPARE(m_platform.messages.last().icon, QMessageBox::Critical);
}

void TestFileWindows::folderThatCannotBeCreatedIsReported_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("file management") << "manage";
    QTest::newRow("open dialog") << "open";
    QTest::newRow("save dialog") << "save";
}

void TestFileWindows::folderThatCannotBeCreatedIsReported()
{
    QFETCH(QString, command);
    // Nothing writable beside the program, and a file where the user's data
    // folder should be: no configurations folder can be made anywhere.
    QVERIFY(writeFile(configFolder(), "in the way"));
    const QString blocked = m_programFolder->filePath("data");
    QVERIFY(writeFile(blocked, "in the way"));
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // Points the user data folder at the blocking file. The guard restores the old value when the
    // test returns, also after a failed QVERIFY.
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocked));
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", dataHome); });
    // SetPath again, so the configurations path is worked out with the changed environment. That
    // path must lie under the blocked data home.
    QVERIFY(m_globalData->SetPath(GlobalData::MainPathKind, m_programFolder->path()));
    QString folder;
    QVERIFY(m_globalData->GetPath(GlobalData::ConfigurationsPathKind, folder));
    QVERIFY(folder.startsWith(blocked));

    m_platform.messages.expect(QMessageBox::Ok);
    ConfigurationFileDialog dialog;
    if (command == "manage") {
        QCOMPARE(ConfigurationFiles::manageFiles(nullptr, *m_session), std::nullopt);
        // The window, which works only in that folder, does not open.
        QVERIFY(m_platform.modals.shown().isEmpty());
    } else {
        // The dialog opens all the same, where the system chooses.
        m_platform.files.nextCancel();
        // The dialog opens anyway with no folder, after the box, and is cancelled.
        const auto result = command == "open"
                                ? ConfigurationFiles::openWithDialog(nullptr, *m_session, dialog)
                                : ConfigurationFiles::saveWithDialog(nullptr, *m_session, dialog);
        QCOMPARE(result, std::nullopt);
        QCOMPARE(m_platform.files.asked().size(), 1);
        QCOMPARE(m_platform.files.asked().value(0).options.directory, QString());
    }
    const Platform::MessageBoxRecord box = m_platform.messages.last();
    QCOMPARE(box.icon, QMessageBox::Critical);
    // The caption is the application's title, and the text names the folder with native
    // separators.
    QCOMPARE(box.caption, Platform::applicationTitle());
    QCOMPARE(box.text,
             "Cannot create the configurations folder " + QDir::toNativeSeparators(folder) + ".");
    QCOMPARE(m_store->FileName(), QString("default.vkt"));
}

void TestFileWindows::fileNameOfStripsEitherSeparator_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    // Either separator is stripped, a bare name stays as it is, and a path ending in a separator
    // gives an empty name.
    QTest::newRow("slash") << "/a/b/c.mrv"
                           << "c.mrv";
    QTest::newRow("backslash") << "C:\\a\\b.mrv"
                               << "b.mrv";
    QTest::newRow("bare") << "default.vkt"
                          << "default.vkt";
    QTest::newRow("folder only") << "/a/"
                                 << "";
}

void TestFileWindows::fileNameOfStripsEitherSeparator()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(ConfigurationPaths::fileNameOf(path), name);
}

// QTEST_MAIN makes the application object and runs every test slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestFileWindows)
#include "tst_filewindows.moc"
