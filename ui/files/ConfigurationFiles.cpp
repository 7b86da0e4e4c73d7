#include "ConfigurationFiles.h"

#include "TFormFile.h"

#include "ConfCar.h"
#include "GlobalData.h"
#include "Globals.h"
#include "lang/TModuloLingua.h"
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

namespace {

// Long enough that a translation keeps its %1.
constexpr int FailureTextLength = 100;

// The message of a key in the current language; the design text when the
// dictionary has none.
QString messageText(const char* key, const char* designText)
{
    TModuloLingua* dictionary = TModuloLingua::instance();
    if (!dictionary || !dictionary->DictionaryReady)
        return QString::fromUtf8(designText);
    const bool wasOpen = dictionary->IsDictionaryOpen();
    if (!wasOpen && !dictionary->OpenDictionary())
        return QString::fromUtf8(designText);
    const std::optional<QString> text =
        dictionary->Translate(QString::fromLatin1(key), FailureTextLength);
    if (!wasOpen)
        dictionary->CloseDictionary();
    return text ? *text : QString::fromUtf8(designText);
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

void takeConfigurationsFolder(ConfigurationFileDialog& dialog)
{
    if (dialog.initialFolder.isEmpty())
        dialog.initialFolder = configurationsFolder();
}

using StoreOperation = bool (ConfCar::*)(QString*);

// The store's path changes only when the operation succeeded.
bool runOnPath(StoreOperation operation, const QString& path, QString* errorText)
{
    ConfCar* store = Globals::confCar();
    if (!store) {
        if (errorText)
            *errorText = QStringLiteral("Nessun archivio dei parametri.");
        return false;
    }
    const QString previousPath = store->FileName();
    store->SetFileName(path);
    if ((store->*operation)(errorText))
        return true;
    store->SetFileName(previousPath);
    return false;
}

} // namespace

bool loadConfiguration(const QString& path, QString* errorText)
{
    return runOnPath(&ConfCar::LoadFile, path, errorText);
}

bool saveConfiguration(const QString& path, QString* errorText)
{
    return runOnPath(&ConfCar::SaveFile, path, errorText);
}

void reportFailure(QWidget* parent, const QString& caption, const QString& messageTemplate,
                   const QString& path, const QString& reason)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    QString text = messageTemplate.contains(QLatin1String("%1"))
                       ? messageTemplate.arg(shownPath)
                       : messageTemplate + QLatin1Char('\n') + shownPath;
    if (!reason.isEmpty())
        text += QLatin1String("\n\n") + reason;
    Platform::showError(parent, text, caption);
}

std::optional<QString> openWithDialog(QWidget* mainWindow, ConfigurationFileDialog& openDialog)
{
    takeConfigurationsFolder(openDialog);
    const QString path = Platform::getOpenFileName(mainWindow, dialogOptions(openDialog));
    if (path.isEmpty())
        return std::nullopt;
    openDialog.fileName = path;
    if (mainWindow)
        mainWindow->repaint();
    Platform::WaitCursor waitCursor;
    QString errorText;
    const bool loaded = loadConfiguration(path, &errorText);
    waitCursor.restore();
    if (!loaded) {
        reportFailure(mainWindow, Platform::applicationTitle(),
                      messageText("MessErrCaricaFile", DesignLoadFailureText), path, errorText);
        return std::nullopt;
    }
    return fileNameOf(path);
}

std::optional<QString> saveWithDialog(QWidget* mainWindow, ConfigurationFileDialog& saveDialog)
{
    takeConfigurationsFolder(saveDialog);
    const QString path = Platform::getSaveFileName(mainWindow, dialogOptions(saveDialog));
    if (path.isEmpty())
        return std::nullopt;
    saveDialog.fileName = path;
    QString errorText;
    if (!saveConfiguration(path, &errorText)) {
        reportFailure(mainWindow, Platform::applicationTitle(),
                      messageText("MessErrSalvaFile", DesignSaveFailureText), path, errorText);
        return std::nullopt;
    }
    return fileNameOf(path);
}

std::optional<QString> manageFiles(QWidget* mainWindow)
{
    TFormFile window(mainWindow);
    if (Platform::execModal(window) != QDialog::Accepted)
        return std::nullopt;
    const ConfCar* store = Globals::confCar();
    return fileNameOf(store ? store->FileName() : QString());
}

QString configurationsFolder()
{
    const GlobalData* settings = Globals::globalData();
    QString folder;
    if (!settings || !settings->GetPath(GlobalData::ConfigurationsPathKind, folder) ||
        folder.isEmpty())
        return QString();
    QDir().mkpath(folder);
    return folder;
}

QString fileNameOf(const QString& path)
{
    const int separator =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(separator + 1);
}

} // namespace ConfigurationFiles
