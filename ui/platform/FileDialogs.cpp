#include "FileDialogs.h"

#include "Modal.h"

#include <QFileDialog>

namespace Platform {
namespace {

FileDialogHandler& fileDialogHandler()
{
    static FileDialogHandler handler;
    return handler;
}

QString runFileDialog(QWidget* parent, FileDialogKind kind, const FileDialogOptions& options)
{
    if (const FileDialogHandler& handler = fileDialogHandler())
        return handler(kind, options).value_or(QString());

    QFileDialog dialog(parent, options.caption, options.directory);
    if (!options.nameFilters.isEmpty()) {
        dialog.setNameFilters(options.nameFilters);
        if (options.filterIndex >= 0 && options.filterIndex < options.nameFilters.size())
            dialog.selectNameFilter(options.nameFilters.at(options.filterIndex));
    }
    // "Zeta finale.MRV" is a configuration file too, whatever the file
    // system thinks of the case. The desktops' own dialogs on Linux match
    // patterns by case, so there the program's dialog is Qt's, which also
    // speaks the program's language.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
#ifndef Q_OS_WIN
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    dialog.setDefaultSuffix(options.defaultSuffix);
    if (kind == FileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (execModal(dialog) != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace

QString getOpenFileName(QWidget* parent, const FileDialogOptions& options)
{
    return runFileDialog(parent, FileDialogKind::Open, options);
}

QString getSaveFileName(QWidget* parent, const FileDialogOptions& options)
{
    return runFileDialog(parent, FileDialogKind::Save, options);
}

void setFileDialogHandler(FileDialogHandler handler)
{
    fileDialogHandler() = std::move(handler);
}

} // namespace Platform
