/*
 * Runs the program's start-up on the main window in a fixed order: the command line goes into the
 * session, the program folder into the settings, then come the dictionary and the language choice,
 * the window's status bar and filters, recovery of changes left in the journal, the wait window,
 * and the first connection with its whole read. The dictionary table is opened while the start-up
 * screen is built and closed only after the language is selected. A failed dictionary, a failed
 * language or a refused ECU end run() with Stopped, and the idle hand-over is then never armed.
 */
#include "StartupSequence.h"

#include "ConnectionController.h"
#include "TFormAttendere.h"
#include "TFormAttesa.h"
#include "TFormMain.h"
#include "TFormSplash.h"

#include "ChangesJournal.h"
#include "ChangesToSend.h"
#include "ConfCar.h"
#include "EcuLink.h"
#include "EcuSession.h"
#include "GlobalData.h"
#include "files/UnsentChanges.h"
#include "lang/Messages.h"
#include "lang/TModuloLingua.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace {

const char* const DesignJournalQuestionText =
    "Ci sono modifiche non inviate dell'ultima sessione. Riprenderle? (No: vengono salvate in un "
    "file nella cartella dei backup.)";
const char* const DesignJournalSavedText =
    "Le modifiche non inviate dell'ultima sessione sono state salvate in %1.";
const char* const DesignJournalDamagedText =
    "Le modifiche non inviate dell'ultima sessione non si possono leggere: il file è stato messo "
    "da parte in %1.";

// The edition list of the file dialogs.
struct Edition
{
    const char* title;
    const char* extension;
};
constexpr Edition Editions[] = {
    {"VKT Miravo", "mrv"},   {"Miravo Ostrel", "mrv"}, {"Quintara", "mrv"},
    {"Farnolia", "fno"},     {"Brisko Tamal", "brk"},  {"Delvar Pulse System", "dlv"},
    {"Sentro Mix 2", "stm"}, {"Ulmor Kestra", "ulk"},  {"Pellan Aurora", "pla"},
    {"Torvic Loop", "tvl"},  {"Hardel Loop", "ulk"},
};

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    // Both flags are exact, case-sensitive matches. Example: program, "/demo", "/nocomm" sets
    // both; program, "/nocomm" sets neither, since "/nocomm" counts only as the third entry of
    // exactly three.
    CommandLine result;
    // arguments[0] is the program.
    result.demoMode = arguments.size() > 1 && arguments.at(1) == QLatin1String("/demo");
    result.noComm = arguments.size() == 3 && arguments.at(2) == QLatin1String("/nocomm");
    return result;
}

StartupSequence::StartupSequence(TFormMain& window, const QStringList& arguments,
                                 const QString& programFolder)
    : m_window(window), m_connection(window.connection()), m_arguments(arguments),
      m_programFolder(QDir::cleanPath(programFolder))
{
}

StartupSequence::Outcome StartupSequence::run()
{
    readCommandLine();
    storeProgramFolder();
    if (!loadDictionary() || !selectLanguage(askForLanguage()))
        return Outcome::Stopped;
    prepareWindow();
    offerJournal();
    showWaitWindow();
    if (!connectAndLoad())
        return Outcome::Stopped;
    // Armed only now: a message box shown during the connection runs an
    // event loop of its own, which must not count as the program's first
    // idle moment and take the wait window away early.
    handOverWhenIdle();
    return Outcome::Opened;
}

QString StartupSequence::editionFilter()
{
    QStringList parts;
    // Each edition adds its title and its "*." pattern as two fields, all joined by '|'; editions
    // that share an extension still get an entry each.
    for (const Edition& edition : Editions)
        parts << QString::fromUtf8(edition.title) + QStringLiteral("|*.") +
                     QString::fromLatin1(edition.extension);
    return parts.join(QLatin1Char('|'));
}

void StartupSequence::readCommandLine()
{
    m_commandLine = CommandLine::parse(m_arguments);
    m_connection.setDemoMode(m_commandLine.demoMode);
    EcuSession& session = m_connection.session();
    // The value passed along is 1 under /nocomm, otherwise the layout's own optPage.
    session.presetKind(m_commandLine.noComm, m_commandLine.noComm ? 1 : session.layout().optPage);
}

void StartupSequence::storeProgramFolder()
{
    if (GlobalData* settings = GlobalData::current())
        settings->SetPath(GlobalData::MainPathKind, m_programFolder);
}

bool StartupSequence::loadDictionary()
{
    // Parented to the application and attached to the window before loading, so the window holds
    // the module even when the load fails.
    m_dictionary = new TModuloLingua(qApp);
    m_window.attachDictionary(m_dictionary);
    QString why;
    if (!m_dictionary->LoadDictionary(
            m_programFolder, QString::fromLatin1(TModuloLingua::DictionaryFileName), &why)) {
        qWarning("Dictionary not loaded: %s", qPrintable(why));
        Platform::showError(nullptr, QString::fromUtf8(TModuloLingua::FatalLoadMessage),
                            Platform::applicationTitle());
        // retranslate checks this flag and does nothing while it is false.
        m_dictionary->DictionaryReady = false;
        return false;
    }
    m_dictionary->DictionaryReady = true;
    m_dictionary->AttachContextMenu(&m_window);
    return true;
}

int StartupSequence::storedLanguage() const
{
    const GlobalData* settings = GlobalData::current();
    return settings ? settings->GetNumber(GlobalData::LanguageKind) : 0;
}

int StartupSequence::askForLanguage()
{
    TModuloLingua& module = *m_dictionary;
    TFormSplash splash(&m_window);
    splash.LoadPicture();

    // The table stays open from the buttons to the first retranslation.
    module.OpenDictionary();
    module.BuildLanguageButtons(
        splash.ToolBarLingue, m_programFolder,
        [&splash](QToolButton* button) { splash.LanguageButtonClick(button); });
    splash.OfferLanguages(storedLanguage());

    // The prompt is looked up in the stored language under the first entry of the start-up
    // screen's table and cut to that entry's maxLength. With no item for the stored language, the
    // screen keeps its own prompt.
    if (const QAction* item = module.LanguageItem(storedLanguage())) {
        const TranslationEntry& prompt = TFormSplash::translationTable().front();
        if (const auto text = module.LookupText(prompt.controlName(), item->objectName()))
            splash.SetPrompt(text->left(prompt.maxLength));
    }

    Platform::execModal(splash);
    // Tag is read after the modal loop ends. selectLanguage treats any value outside the language
    // indices as the stored language.
    return splash.Tag;
}

bool StartupSequence::selectLanguage(int choice)
{
    TModuloLingua& module = *m_dictionary;
    // Example: with 4 languages, choices 0 to 3 are taken as they are, while -1 or 4 fall back to
    // the stored index.
    const bool chosen = choice >= 0 && choice < module.LanguageCount();
    module.SelectLanguage(chosen ? choice : storedLanguage());
    // The retranslation closes the table; it stays open when none ran.
    module.CloseDictionary();
    // A window that asked to end counts as failure and makes run() stop.
    return !m_window.terminateRequested();
}

void StartupSequence::prepareWindow()
{
    m_window.statusBar()->show();
    m_window.setFileDialogFilter(editionFilter());
}

void StartupSequence::offerJournal()
{
    EcuSession& session = m_connection.session();
    const ChangesJournal journal = session.journal();
    const ChangesJournal::Reading reading = journal.read();
    const QString caption = Platform::applicationTitle();
    // A damaged journal is moved aside and reported. The message names the new path, or the old
    // one when keepAside returned an empty path.
    if (reading.outcome == ChangesJournal::Reading::Outcome::Damaged) {
        qWarning("The journal of changes not sent is damaged: %s", qPrintable(reading.why));
        const QString aside = journal.keepAside();
        Platform::showError(
            &m_window,
            Messages::withNumber(
                Messages::messageText("MessDiarioDanneggiato", DesignJournalDamagedText, 160),
                QDir::toNativeSeparators(aside.isEmpty() ? journal.path() : aside)),
            caption);
    } else if (reading.outcome == ChangesJournal::Reading::Outcome::Read && session.store()) {
        // Changes are offered back only when there is a store to take them.
        takeBackJournal(reading.changes);
    }
    // Reached on every branch, so from here on the journal is kept whatever was found.
    session.keepJournal(true);
}

void StartupSequence::takeBackJournal(const ConfCar& changes)
{
    EcuSession& session = m_connection.session();
    const QString caption = Platform::applicationTitle();
    // Either answer keeps them: Enter takes up the work where it stopped.
    if (!Platform::askYesNo(
            &m_window,
            Messages::messageText("MessModificheUltimaSessione", DesignJournalQuestionText, 160),
            caption, QMessageBox::Question, QMessageBox::Yes)) {
        // Kept as a file; when that fails they stay in the program instead.
        const QString path = UnsentChanges::keepInBackupFolder(
            &m_window, session, caption, changes.fileTextFor(ChangesToSend::headerOf(changes)));
        // Only a written file lets the journal be removed; the early return skips adopting the
        // values.
        if (!path.isEmpty()) {
            session.journal().remove();
            Platform::showInformation(
                &m_window,
                Messages::withNumber(Messages::messageText("MessModificheSessioneSalvate",
                                                           DesignJournalSavedText, 160),
                                     QDir::toNativeSeparators(path)),
                caption);
            return;
        }
    }
    // Reached on Yes or when the backup file failed. The kind the changes were made under is
    // applied as well, when they carry one.
    session.store()->adoptValues(changes);
    if (changes.unsentKind())
        session.applyKind(*changes.unsentKind());
}

void StartupSequence::showWaitWindow()
{
    // Demo mode shows only a label window. Otherwise the progress window serves as both the wait
    // window and the read progress, so both guarded pointers point at it.
    if (m_commandLine.demoMode) {
        auto* wait = new TFormAttendere(&m_window);
        wait->LabelAttendere->setText(m_window.keptText(TFormMain::KeptLabelAttendere));
        wait->show();
        wait->repaint();
        m_waitWindow = wait;
        return;
    }
    auto* progress = new TFormAttesa(&m_window, m_connection.session());
    m_connection.prepareReadProgress(*progress);
    m_connection.showProgressWindow(*progress);
    m_progress = progress;
    m_waitWindow = progress;
}

bool StartupSequence::connectAndLoad()
{
    EcuSession& session = m_connection.session();
    EcuLink* link = session.link();
    ConfCar* store = session.store();
    if (m_commandLine.demoMode) {
        // Demo mode never touches the link; it only switches to the second kind when the layout
        // has one.
        if (session.layout().secondKind)
            session.applyKind(true);
        return true;
    }
    // Without a link or a store there is nothing to connect to, and the program still opens.
    if (!link || !store)
        return true;
    const ConnectionSequence::Outcome outcome = ConnectionSequence::run(*link);
    // A refused ECU is the only connection result that stops the start-up.
    if (outcome.result == ConnectionSequence::Result::Refused) {
        refuseEcu(outcome.identification);
        return false;
    }
    if (!outcome.accepted()) {
        // The program opens without a connection, over the values it holds.
        Platform::showError(
            &m_window,
            m_window.keptText(ConnectionController::connectionFailureText(outcome.result)),
            Platform::applicationTitle());
        // The cable may come later: the program connects then by itself.
        if (!m_commandLine.noComm)
            m_connection.watchForFirstEcu();
        return true;
    }
    loadFromEcu(outcome.identification);
    return true;
}

void StartupSequence::refuseEcu(const IdentificationBlock& identification)
{
    m_connection.keepIdentification(identification);
    // The caption is the error label followed by the first identification byte, so a byte of 7
    // gives the label, a space and "7".
    Platform::showError(&m_window, m_window.keptText(TFormMain::KeptMessCpuErrata),
                        m_window.keptText(TFormMain::KeptLabelStatoErrore) + QLatin1Char(' ') +
                            QString::number(identification[0]));
}

void StartupSequence::loadFromEcu(const IdentificationBlock& identification)
{
    m_connection.acceptEcu(identification);
    // The progress title gains the first identification byte in brackets, so a title T becomes "T
    // (7)" for a byte of 7. The window is then shown again over the others.
    if (m_progress) {
        m_progress->setWindowTitle(m_progress->windowTitle() +
                                   QStringLiteral(" (%1)").arg(identification[0]));
        m_connection.showProgressWindow(*m_progress);
    }
    // m_progress is null here in demo mode or when the window was already freed; the read then
    // runs without a progress window.
    m_connection.readWholeConfiguration(m_progress, Platform::applicationTitle());
}

void StartupSequence::handOverWhenIdle()
{
    ConnectionController* connection = &m_connection;
    // A zero-time single shot runs on an early pass of the event loop and is dropped if the
    // controller is gone. The window pointers are copied as guarded pointers, so a window already
    // freed is skipped. Outside demo mode the same window is first closed through the controller
    // and then deleted.
    QTimer::singleShot(0, connection, [connection, wait = m_waitWindow, progress = m_progress]() {
        if (progress)
            connection->closeProgressWindow(*progress);
        delete wait.data();
    });
}
