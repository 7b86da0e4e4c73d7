#include "DialogFrame.h"

#include "Scaling.h"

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

void centreOnScreen(QWidget* window)
{
    QRect frame = window->frameGeometry();
    frame.moveCenter(availableScreenArea(window).center());
    window->move(frame.topLeft());
}

void fitToScreen(QWidget* window, const QSize& preferred)
{
    const QWidget* owner = window->parentWidget() ? window->parentWidget() : window;
    const QRect available = availableScreenArea(owner);
    // A tenth of the screen is left for the window frame and the task bar.
    window->resize(preferred.boundedTo(available.size() * 9 / 10));
    centreOnScreen(window);
}

} // namespace Platform
