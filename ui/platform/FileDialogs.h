#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The standard open and save dialogs, through one place that tests answer.
namespace Platform {

enum class FileDialogKind
{
    Open,
    Save
};

struct FileDialogOptions
{
    QString caption;
    // Folder shown first; empty: the dialog's own choice.
    QString directory;
    // Name filters as the dialog shows them, e.g. "Miravo (*.mrv)".
    QStringList nameFilters;
    // Index into nameFilters of the filter selected first.
    int filterIndex = 0;
    // Added to a typed name that has no extension, e.g. "mrv".
    QString defaultSuffix;
};

// The chosen path, or an empty text when the user cancelled. Open: the file
// must exist. Save: asks before overwriting an existing file.
QString getOpenFileName(QWidget* parent, const FileDialogOptions& options);
QString getSaveFileName(QWidget* parent, const FileDialogOptions& options);

// Tests: when set, the handler answers every file dialog (a path, or
// nullopt for Cancel) and no dialog is shown.
using FileDialogHandler =
    std::function<std::optional<QString>(FileDialogKind kind, const FileDialogOptions& options)>;
void setFileDialogHandler(FileDialogHandler handler);

} // namespace Platform
