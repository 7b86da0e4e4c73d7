#pragma once

#include "ConfCar.h"

#include <QString>

#include <functional>
#include <optional>

class EcuSession;
class QWidget;

// What the main window's open dialog (OpenDialog1) or save dialog
// (SaveDialog1) keeps from one use to the next. The main window owns one of
// each and hands it to openWithDialog / saveWithDialog.
struct ConfigurationFileDialog
{
    // "title|*.ext|title|*.ext...": the design filter until start-up sets the
    // edition list.
    QString filter = QStringLiteral("VKT Miravo|*.mrv");
    QString defaultExtension = QStringLiteral("mrv");
    // Empty until the first use, which sets it to the configurations folder.
    QString initialFolder;
    // The path last chosen, proposed again the next time.
    QString fileName;
};

// The configuration file commands of the main window. Each returns the text
// for status panel 3 (the file's name without its folder) when a file was
// loaded or saved, and nothing when the user cancelled or the operation
// failed (the failure has then been shown in an error box naming the file).
namespace ConfigurationFiles {

// "Apri" (ActionApriExecute): the open dialog, then the store loads the chosen
// file and sends it to the ECU. The dialog starts in the configurations
// folder; one that cannot be created is reported before the dialog opens.
std::optional<QString> openWithDialog(QWidget* mainWindow, EcuSession& session,
                                      ConfigurationFileDialog& openDialog);

// "Salva" (ActionSalvaExecute): the save dialog (it asks before overwriting),
// then the store writes the chosen file.
std::optional<QString> saveWithDialog(QWidget* mainWindow, EcuSession& session,
                                      ConfigurationFileDialog& saveDialog);

// "Gestione File" (ActionGestioneFileExecute): the file management window
// TFormFile, modal; when it loaded or saved a file, the name of the store's
// current file, and loaded (optional) says which of the two. A
// configurations folder that cannot be created is reported instead, and the
// window does not open. openChart opens the chart of a recording over the
// window (nothing happens without one).
std::optional<QString> manageFiles(QWidget* mainWindow, EcuSession& session,
                                   const std::function<void(QWidget* parent)>& openChart = {},
                                   bool* loaded = nullptr);

// Loads path into the store (which sends it to the ECU) or saves the store to
// path. On failure the store keeps its previous path and errorText says why,
// in the user's language.
// unsent (optional) gets how many values of a loaded file the ECU did not
// take; records (optional) how many records the file held (fewer than a
// whole configuration's for an older, shorter file).
bool loadConfiguration(ConfCar& store, const QString& path, QString* errorText = nullptr,
                       int* unsent = nullptr, int* records = nullptr);
bool saveConfiguration(ConfCar& store, const QString& path, QString* errorText = nullptr);

// How loading a file ended.
enum class LoadResult
{
    NotRead,   // the file could not be read: nothing changed
    Sent,      // read, and every value reached the ECU
    NotSent,   // read into the store, but values did not reach the ECU
    Kept,      // read into the store with no ECU connected: its values are
               // kept as changes not sent, to be edited, saved or sent later
    Unchanged, // the connected ECU already holds the file: nothing sent
    Declined,  // the user answered No to the differences: nothing sent
    Stopped    // the ECU could not be read, is not the accepted one, or the
               // user stopped when its backup failed: nothing sent
};

// Loads path and sends it. Over a connected ECU (not in demo mode) it first
// reads what the ECU holds now (EcuOverwrite), shows what would change and
// sends only on Yes, after a backup of what was read; a file the ECU
// already holds is said so and not sent. It tells the user (boxes titled
// caption) what went wrong: the failure of a file that cannot be read
// (failureTemplate, as Messages::reportFailure), a file kept but not sent because the
// ECU is not connected, a file partly sent because the line broke off (with
// the counts: the ECU must be read again), or which values a connected ECU
// refused, by their captions; in that last case the whole configuration is
// read back from the ECU. In the session's demo mode, with no ECU by
// design, a file that was read counts as sent. A file read into the store is
// told to the session's windows. An older, shorter file is told after the load (with the message of
// the load, if any): how many records it held, and that the others stay as
// the ECU has them.
LoadResult loadAndSend(QWidget* parent, EcuSession& session, const QString& caption,
                       const QString& path, const QString& failureTemplate);

// After a bulk write of the session's store (a file, or the changes made without the
// ECU) that began with the ECU connected and did not all reach it: tells the
// user what happened, and when the ECU is still there reads it back, so that
// the store and every window show what it really holds. note: a line added
// to the message, or empty.
void reportUnsent(QWidget* parent, EcuSession& session, const QString& caption,
                  const QString& note);

// Italian texts used while the dictionary gives none.
extern const char* const DesignLoadFailureText; // "MessErrCaricaFile"
extern const char* const DesignSaveFailureText; // "MessErrSalvaFile"

// The configurations folder of the settings, created with any missing
// parents (ConfigurationPaths::configurationsFolder). Empty when the
// settings are not installed, or when the folder cannot be created;
// errorText then says so in the user's language, naming the folder.
QString configurationsFolder(QString* errorText = nullptr);

} // namespace ConfigurationFiles
