#include "DialogFrame.h"

#include "Scaling.h"
#include "TextFit.h"

#include <QDialog>
#include <QFont>

namespace Platform {

void setFixedDialogFrame(QDialog& dialog, const QString& caption, int width, int height,
                         int fontPixels)
{
    dialog.setWindowTitle(caption);
    setDialogFrameFlags(dialog);
    dialog.setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    QFont font = dialog.font();
    font.setPixelSize(fontPixels);
    font.setBold(true);
    dialog.setFont(font);
    dialog.setFixedSize(width, height);
    // A long title must not be cut by the window system: the dialog widens.
    fitTexts(&dialog);
}

void setDialogFrameFlags(QWidget& window, bool closeButton)
{
    // Without CustomizeWindowHint the window system adds its own buttons.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeButton)
        flags |= Qt::WindowCloseButtonHint;
    window.setWindowFlags(flags);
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
