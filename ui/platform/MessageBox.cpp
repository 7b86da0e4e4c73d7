/*
 * Sends every message box through showMessage. It turns the buttons and the default into a
 * MessageBoxRecord, then either hands the record to a test handler or shows a real QMessageBox.
 * The real path guards the focus with FocusReturn, widens the box for its title, places it when
 * its owner is not on screen and runs it modally. A close without a button becomes the escape
 * button. The handler and the application title live in function-local statics, so they exist on
 * first use and all callers share them.
 */
#include "MessageBox.h"

#include "DialogFrame.h"
#include "Modal.h"
#include "TextFit.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QSpacerItem>

namespace Platform {
namespace {

MessageBoxHandler& messageBoxHandler()
{
    // Empty until setMessageBoxHandler is called; an empty function tests false in showMessage,
    // which then shows real boxes.
    static MessageBoxHandler handler;
    return handler;
}

QString& titleStorage()
{
    static QString title;
    return title;
}

// The first button in the order Yes, No, OK, Cancel, Abort, Retry, Ignore,
// then any other in flag order.
QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons)
{
    static const QMessageBox::StandardButton order[] = {
        QMessageBox::Yes,   QMessageBox::No,    QMessageBox::Ok,    QMessageBox::Cancel,
        QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    for (QMessageBox::StandardButton button : order) {
        if (buttons.testFlag(button))
            return button;
    }
    // Fallback over every standard button bit, lowest first: Save | Discard gives Save.
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (buttons.testFlag(QMessageBox::StandardButton(bit)))
            return QMessageBox::StandardButton(bit);
    }
    // Reached only for an empty set, which showMessage never passes, since it turns NoButton into
    // Ok first.
    return QMessageBox::NoButton;
}

// Cancel wins over No: Yes | No | Cancel gives Cancel, Yes | No gives No, and Ok alone gives Ok.
QMessageBox::StandardButton escapeButton(QMessageBox::StandardButtons buttons)
{
    if (buttons.testFlag(QMessageBox::Cancel))
        return QMessageBox::Cancel;
    if (buttons.testFlag(QMessageBox::No))
        return QMessageBox::No;
    return firstButton(buttons);
}

} // namespace

QMessageBox::StandardButton showMessage(QWidget* parent, const QString& text,
                                        const QString& caption, QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    // Every record and every box therefore has at least one button.
    if (buttons == QMessageBox::NoButton)
        buttons = QMessageBox::Ok;
    MessageBoxRecord record;
    record.parent = parent;
    record.text = text;
    record.caption = caption;
    record.icon = icon;
    record.buttons = buttons;
    // A default that is not among the buttons, NoButton included, falls back to firstButton: Yes |
    // No with Ok as the default gives Yes.
    record.defaultButton = buttons.testFlag(defaultButton) ? defaultButton : firstButton(buttons);

    // A set handler answers in place of the box: nothing is shown, and the handler's button is
    // returned as it is.
    if (const MessageBoxHandler& handler = messageBoxHandler())
        return handler(record);

    // Declared before the box so that its destructor, which gives the focus back, runs after the
    // box has been destroyed.
    const FocusReturn focusReturn(parent);
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(record.defaultButton);
    box.setEscapeButton(escapeButton(buttons));
    fitTitle(box);
    placeMessageBox(box, parent);
    box.exec();
    // clickedButton is null when the box was closed another way; standardButton then gives
    // NoButton, which is mapped to the escape button.
    const auto pressed = box.standardButton(box.clickedButton());
    return pressed == QMessageBox::NoButton ? escapeButton(buttons) : pressed;
}

void placeMessageBox(QMessageBox& box, QWidget* parent)
{
    if (parent && parent->isVisible())
        return;
    // Shown first, so that the box has its final size when it is centred.
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    centreOnScreen(&box);
}

void fitTitle(QMessageBox& box)
{
    // The box fixes its own size from its layout, so a minimum width set on
    // it is lost: a spacer across the layout holds the width instead.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    // A box without a grid layout, or without a title, is left as it is.
    if (!grid || box.windowTitle().isEmpty())
        return;
    // The frame is what the window system adds around the client area. It and the grid's side
    // margins are taken off, so that the spacer alone makes the framed box as wide as titleWidth.
    const int frame = box.frameGeometry().width() - box.width();
    const QMargins margins = grid->contentsMargins();
    const int width = titleWidth(&box) - frame - margins.left() - margins.right();
    // The spacer fills a new last row across every column and is zero tall, so it adds width but
    // no height.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void showError(QWidget* parent, const QString& text, const QString& caption)
{
    showMessage(parent, text, caption, QMessageBox::Critical);
}

void showInformation(QWidget* parent, const QString& text, const QString& caption)
{
    showMessage(parent, text, caption, QMessageBox::Information);
}

bool askYesNo(QWidget* parent, const QString& text, const QString& caption, QMessageBox::Icon icon,
              QMessageBox::StandardButton defaultButton)
{
    // Only Yes gives true; No and closing the box (whose escape button is No) give false.
    return showMessage(parent, text, caption, icon, QMessageBox::Yes | QMessageBox::No,
                       defaultButton) == QMessageBox::Yes;
}

QString applicationTitle()
{
    const QString& title = titleStorage();
    // An empty stored title, also one set to empty on purpose, falls back to the application name.
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

void setApplicationTitle(const QString& title)
{
    titleStorage() = title;
}

void setMessageBoxHandler(MessageBoxHandler handler)
{
    messageBoxHandler() = std::move(handler);
}

} // namespace Platform
