#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// Every message box of the program goes through here, so that tests can
// answer it and see what it showed.
namespace Platform {

// What one box showed.
struct MessageBoxRecord
{
    QWidget* parent = nullptr;
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Shows a modal box and returns the button pressed. With no default given,
// the first of the buttons is the default. Closing the box without a button
// gives the escape button (Cancel, then No, then the only button).
QMessageBox::StandardButton
showMessage(QWidget* parent, const QString& text, const QString& caption, QMessageBox::Icon icon,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// A box over a window that is on screen is centred on it; a box with no
// owner on screen (such as the start-up's, before the main window shows)
// is shown at once, centred on the screen, where Qt would put it at the
// hidden owner's corner. showMessage does this for every real box.
void placeMessageBox(QMessageBox& box, QWidget* parent);

// A box is as wide as its text needs, which may cut a long title: this
// widens it so that its whole title shows. showMessage does this for every
// real box.
void fitTitle(QMessageBox& box);

// The usual forms: a failure (error icon, OK), a notice (information icon,
// OK), and a risky confirmation (Yes and No, No as default; true on Yes).
void showError(QWidget* parent, const QString& text, const QString& caption);
void showInformation(QWidget* parent, const QString& text, const QString& caption);
bool askYesNo(QWidget* parent, const QString& text, const QString& caption,
              QMessageBox::Icon icon = QMessageBox::Warning,
              QMessageBox::StandardButton defaultButton = QMessageBox::No);

// The application's title, the caption of most boxes. Until set it is the
// application name.
QString applicationTitle();
void setApplicationTitle(const QString& title);

// Tests: when a handler is set, it answers every box in place of the user
// and no box is shown. An empty function restores the real boxes.
using MessageBoxHandler = std::function<QMessageBox::StandardButton(const MessageBoxRecord&)>;
void setMessageBoxHandler(MessageBoxHandler handler);

} // namespace Platform
