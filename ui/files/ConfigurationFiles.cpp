#include "ConfigurationFiles.h"

#include "TFormFile.h"

#include "ConfCar.h"
#include "ConfigurationBackups.h"
#include "ConfigurationComparison.h"
#include "ConfigurationPaths.h"
#include "DifferenceReportWindow.h"
#include "EcuLink.h"
#include "EcuSession.h"
#include "GlobalData.h"
#include "SaveName.h"
#include "lang/DictionarySession.h"
#include "lang/Messages.h"
#include "lang/ParameterWording.h"
#include "overwrite/EcuOverwrite.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/WaitCursor.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace ConfigurationFiles {

const char* const DesignLoadFailureText = "Impossibile caricare il file di configurazione %1.";
const char* const DesignSaveFailureText = "Impossibile salvare il file di configurazione %1.";
const char* const KeySavedAs = "MessSalvatoCome";
const char* const DesignSavedAsText = "La configurazione è stata salvata come %1.";
const char* const DesignFileExistsText = "Il file esiste già.";
const char* const DesignOverwriteText = "Sovrascrivere il file?";
const char* const DesignNotSentText = "File caricato ma non inviato: la centralina non è connessa.";
const char* const DesignRefusedText = "La centralina non ha accettato %1 valori del file.";
const char* const DesignPartlySentText = "File inviato solo in parte: la linea si è interrotta "
                                         "dopo %1 valori su %2. Rileggere la centralina.";
const char* const DesignSameFileText =
    "Il file è uguale alla configurazione della centralina: non viene inviato nulla.";
const char* const DesignNotReadBackText =
    "La configurazione della centralina non è stata riletta completamente.";
const char* const DesignFolderFailureText =
    "Impossibile creare la cartella delle configurazioni %1.";
const char* const DesignSaveEditsText =
    "Le modifiche fatte senza centralina non sono state né inviate né salvate in un file. "
    "Salvarle prima di caricare il file?";
const char* const DesignShortFileText =
    "Il file contiene solo %1 dati: gli altri restano come li ha la centralina.";

using Messages::messageText;
using Messages::reasonText;
using Messages::reportFailure;
using Messages::withNumber;

namespace {

QString problemText(const FileProblem& problem)
{
    return reasonText(problem.kind, problem.record);
}

// "title|*.ext|title|*.ext" as the dialog's name filters "title (*.ext)".
QStringList nameFiltersOf(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList nameFilters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        nameFilters << parts[i] + QLatin1String(" (") + parts[i + 1] + QLatin1Char(')');
    return nameFilters;
}

Platform::FileDialogOptions dialogOptions(const ConfigurationFileDialog& dialog)
{
    Platform::FileDialogOptions options;
    // After the first use the dialog opens where the last file was chosen.
    options.directory = dialog.fileName.isEmpty() ? dialog.initialFolder
                                                  : QFileInfo(dialog.fileName).absolutePath();
    options.nameFilters = nameFiltersOf(dialog.filter);
    options.defaultSuffix = dialog.defaultExtension;
    return options;
}

// The configurations folder; one that cannot be created is reported, and
// the folder is then empty.
QString reportedConfigurationsFolder(QWidget* parent)
{
    QString why;
    const QString folder = configurationsFolder(&why);
    if (!why.isEmpty())
        Platform::showError(parent, why, Platform::applicationTitle());
    return folder;
}

void takeConfigurationsFolder(QWidget* parent, ConfigurationFileDialog& dialog)
{
    // The dialog opens all the same: any other folder will do.
    if (dialog.initialFolder.isEmpty())
        dialog.initialFolder = reportedConfigurationsFolder(parent);
}

// The values an older, shorter file leaves out stay as they were: the user
// is told so after the load. Empty for a whole file.
QString shortFileNote(int records)
{
    if (records >= ConfCar::FileRecordCount)
        return QString();
    return withNumber(messageText("MessFileParziale", DesignShortFileText), records);
}

// text, then note in a paragraph of its own when there is one.
QString withNote(const QString& text, const QString& note)
{
    return note.isEmpty() ? text : text + QLatin1String("\n\n") + note;
}

// The store's path changes only when the operation succeeded.
template <class Operation>
bool runOnPath(ConfCar& store, const Operation& operation, const QString& path, QString* errorText)
{
    const QString previousPath = store.FileName();
    store.SetFileName(path);
    if (operation(store))
        return true;
    store.SetFileName(previousPath);
    if (errorText)
        *errorText = problemText(store.lastFileProblem());
    return false;
}

// The captions of the values the ECU did not take, one a line, each once
// (two identifiers may share one ECU value).
QString notTakenList(const ConfCar& store)
{
    const DictionarySession dictionary;
    const ParameterWording wording(dictionary);
    QStringList captions;
    for (const ConfCar::ValueRef& value : store.lastBulkWrite().notTaken) {
        const QString caption = QLatin1String("- ") + wording.caption(value.id, value.index);
        if (!captions.contains(caption))
            captions << caption;
    }
    return captions.join(QLatin1Char('\n'));
}

// text with the numbers of values sent and of values to send in place of %1
// and %2 (after it, when a translation lost them).
QString withCounts(const QString& text, int sent, int total)
{
    if (text.contains(QLatin1String("%1")) && text.contains(QLatin1String("%2")))
        return text.arg(sent).arg(total);
    return text + QStringLiteral(" %1/%2").arg(sent).arg(total);
}

} // namespace

// The file was read but some values did not reach the ECU: tell the user,
// and when the ECU is there, read it back so that the store and every window
// show what it really holds. A line lost part-way left the ECU with a mix
// of the file and what it held: that is no "not sent".
void reportUnsent(QWidget* parent, EcuSession& session, const QString& caption, const QString& note)
{
    ConfCar& store = *session.store();
    const ConfCar::BulkWrite& write = store.lastBulkWrite();
    const int sent = write.attempted - int(write.notTaken.size());
    if (!store.ecuConnected()) {
        const QString text =
            sent > 0 ? withCounts(messageText("MessFileInviatoInParte", DesignPartlySentText, 120),
                                  sent, write.attempted)
                     : messageText("MessFileNonInviato", DesignNotSentText);
        Platform::showError(parent, withNote(text, note), caption);
        return;
    }
    QString text = withNumber(messageText("MessValoriRifiutati", DesignRefusedText),
                              int(write.notTaken.size()));
    text += QLatin1String("\n") + notTakenList(store);
    Platform::WaitCursor waitCursor;
    const bool readBack = session.backups().readAllAndKeep(store, BackupReason::ReadAfterWrite);
    waitCursor.restore();
    if (readBack)
        session.notifyStoreReplaced();
    else
        text += QLatin1String("\n\n") + messageText("MessConfNonRiletta", DesignNotReadBackText);
    Platform::showError(parent, withNote(text, note), caption);
}

bool loadConfiguration(ConfCar& store, const QString& path, QString* errorText, int* unsent,
                       int* records)
{
    return runOnPath(
        store, [=](ConfCar& loading) { return loading.LoadFile(errorText, unsent, records); }, path,
        errorText);
}

bool saveConfiguration(ConfCar& store, const QString& path, QString* errorText)
{
    return runOnPath(
        store, [=](ConfCar& saving) { return saving.SaveFile(errorText); }, path, errorText);
}

namespace {

// Before a file overwrites a connected ECU: what the ECU holds now, the
// values that would change, and the user's yes; then the backup of what
// the ECU held.
LoadResult confirmOverwrite(QWidget* parent, EcuSession& session, const QString& caption,
                            const QString& path, const QString& failureTemplate)
{
    ConfCar& store = *session.store();
    const std::optional<ConfCar> ecu = EcuOverwrite::readCurrent(parent, caption, store);
    if (!ecu)
        return LoadResult::Stopped;
    // A load keeps every value the file leaves out, so the file is read
    // over a copy of what the ECU holds.
    ConfCar incoming = ecu->detachedCopy();
    incoming.SetFileName(path);
    QString errorText;
    int records = 0;
    if (!incoming.ReadFile(&errorText, &records)) {
        reportFailure(parent, caption, failureTemplate, path,
                      problemText(incoming.lastFileProblem()));
        return LoadResult::NotRead;
    }
    const QVector<ParameterDifference> differences =
        ConfigurationComparison::compare(*ecu, incoming);
    if (differences.isEmpty()) {
        Platform::showInformation(
            parent,
            withNote(messageText("MessFileUguale", DesignSameFileText), shortFileNote(records)),
            caption);
        return LoadResult::Unchanged;
    }
    if (!DifferenceReportWindow::confirm(parent, differences, *ecu, incoming))
        return LoadResult::Declined;
    if (!EcuOverwrite::keepBackupAndAdopt(parent, caption, session, *ecu,
                                          BackupReason::BeforeLoad) ||
        !EcuOverwrite::stillTheSameEcu(parent, caption, store))
        return LoadResult::Stopped;
    return LoadResult::Sent;
}

bool overwritesAnEcu(const EcuSession& session)
{
    return !session.demoMode() && session.isLinkConnected();
}

// Edits made without the ECU that are in no file would go under the file's
// values: asked first, as the exit asks. Yes saves them (a cancelled save
// keeps them and loads nothing), No lets them go, Cancel keeps them.
bool unsavedEditsMayGo(QWidget* parent, EcuSession& session, const QString& caption)
{
    if (!session.store()->hasUnsavedChanges())
        return true;
    switch (Platform::showMessage(
        parent, messageText("MessSalvareModificheCarica", DesignSaveEditsText, 160), caption,
        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
        QMessageBox::Yes)) {
    case QMessageBox::Yes: {
        ConfigurationFileDialog saveDialog;
        return saveWithDialog(parent, session, saveDialog).has_value();
    }
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

} // namespace

LoadResult loadAndSend(QWidget* parent, EcuSession& session, const QString& caption,
                       const QString& path, const QString& failureTemplate)
{
    if (!session.store())
        return LoadResult::NotRead;
    if (parent)
        parent->repaint();
    const bool overwrites = overwritesAnEcu(session);
    if (!overwrites && !unsavedEditsMayGo(parent, session, caption))
        return LoadResult::Stopped;
    if (overwrites) {
        const LoadResult confirmed =
            confirmOverwrite(parent, session, caption, path, failureTemplate);
        if (confirmed != LoadResult::Sent)
            return confirmed;
    }
    Platform::WaitCursor waitCursor;
    QString errorText;
    int unsent = 0;
    int records = 0;
    const bool loaded = loadConfiguration(*session.store(), path, &errorText, &unsent, &records);
    waitCursor.restore();
    if (!loaded) {
        reportFailure(parent, caption, failureTemplate, path, errorText);
        return LoadResult::NotRead;
    }
    session.notifyStoreReplaced();
    const QString note = shortFileNote(records);
    // Without an ECU the file is worked on in the program: nothing was to
    // be sent, so nothing failed.
    if (unsent == 0 || !overwrites) {
        if (!note.isEmpty())
            Platform::showInformation(parent, note, caption);
        return unsent == 0 ? LoadResult::Sent : LoadResult::Kept;
    }
    reportUnsent(parent, session, caption, note);
    return LoadResult::NotSent;
}

std::optional<QString> openWithDialog(QWidget* mainWindow, EcuSession& session,
                                      ConfigurationFileDialog& openDialog)
{
    takeConfigurationsFolder(mainWindow, openDialog);
    const QString path = Platform::getOpenFileName(mainWindow, dialogOptions(openDialog));
    if (path.isEmpty())
        return std::nullopt;
    openDialog.fileName = path;
    // The status bar names the file only when the ECU took all of it, or
    // when it is being worked on without an ECU.
    const LoadResult result = loadAndSend(mainWindow, session, Platform::applicationTitle(), path,
                                          messageText("MessErrCaricaFile", DesignLoadFailureText));
    if (result != LoadResult::Sent && result != LoadResult::Kept)
        return std::nullopt;
    return ConfigurationPaths::fileNameOf(path);
}

std::optional<QString> saveWithDialog(QWidget* mainWindow, EcuSession& session,
                                      ConfigurationFileDialog& saveDialog)
{
    if (!session.store())
        return std::nullopt;
    takeConfigurationsFolder(mainWindow, saveDialog);
    const QString chosen = Platform::getSaveFileName(mainWindow, dialogOptions(saveDialog));
    if (chosen.isEmpty())
        return std::nullopt;
    // A configuration under another extension would neither list nor load as
    // one: it always gets its own.
    const QString path = SaveName::withExtension(chosen, saveDialog.defaultExtension);
    const bool renamed = path != chosen;
    // The dialog asked about the name typed, not about this one.
    if (renamed && QFileInfo::exists(path) &&
        !Platform::askYesNo(mainWindow,
                            QDir::toNativeSeparators(path) + QLatin1Char('\n') +
                                messageText("MessFileEsiste", DesignFileExistsText, 50) +
                                QLatin1String("\n\n") +
                                messageText("MessSovraFile", DesignOverwriteText, 50),
                            Platform::applicationTitle()))
        return std::nullopt;
    saveDialog.fileName = path;
    QString errorText;
    if (!saveConfiguration(*session.store(), path, &errorText)) {
        reportFailure(mainWindow, Platform::applicationTitle(),
                      messageText("MessErrSalvaFile", DesignSaveFailureText), path, errorText);
        return std::nullopt;
    }
    if (renamed)
        Platform::showInformation(mainWindow,
                                  withNumber(messageText(KeySavedAs, DesignSavedAsText, 120),
                                             ConfigurationPaths::fileNameOf(path)),
                                  Platform::applicationTitle());
    return ConfigurationPaths::fileNameOf(path);
}

std::optional<QString> manageFiles(QWidget* mainWindow, EcuSession& session,
                                   const std::function<void(QWidget* parent)>& openChart,
                                   bool* loaded)
{
    // The window works inside that folder only.
    if (!session.store() || reportedConfigurationsFolder(mainWindow).isEmpty())
        return std::nullopt;
    TFormFile window(mainWindow, session, openChart);
    if (Platform::execModal(window) != QDialog::Accepted)
        return std::nullopt;
    if (loaded)
        *loaded = window.loadedAFile();
    return ConfigurationPaths::fileNameOf(session.store()->FileName());
}

QString configurationsFolder(QString* errorText)
{
    QString notCreated;
    const QString folder =
        ConfigurationPaths::configurationsFolder(GlobalData::current(), &notCreated);
    if (!notCreated.isEmpty() && errorText)
        *errorText = withNumber(messageText("MessErrCartellaConf", DesignFolderFailureText),
                                QDir::toNativeSeparators(notCreated));
    return folder;
}

} // namespace ConfigurationFiles
