#include "DialogFrame.h"

#include <QDialog>
#include <QFont>

namespace Platform {

void setFixedDialogFrame(QDialog& dialog, const QString& caption, int width, int height,
                         int fontPixels)
{
    dialog.setWindowTitle(caption);
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    QFont font = dialog.font();
    font.setPixelSize(fontPixels);
    font.setBold(true);
    dialog.setFont(font);
    dialog.setFixedSize(width, height);
}

} // namespace Platform
