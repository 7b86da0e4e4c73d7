#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QDialog;

namespace Platform {

// Gives the focus back when a modal window or a message box closes: to the
// widget that had it before, or else to the owner's window. Without it the
// focus may go nowhere once the box's owner has closed too, and no key works
// until a mouse click. execModal and showMessage use it.
class FocusReturn
{
public:
    explicit FocusReturn(QWidget* owner);
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> m_focus;
    QPointer<QWidget> m_owner;
};

// Shows a window modally (exec()) and returns its result
// (QDialog::Accepted, QDialog::Rejected or the value given to done()).
// The caller owns the dialog and frees it afterwards. The focus goes back
// where it was (FocusReturn) when the dialog closes.
int execModal(QDialog& dialog);

// Tests: when set, the handler is called with the dialog once its modal loop
// runs, to press a button, type, or call done() in place of a user. An empty
// function restores plain exec().
using ModalHandler = std::function<void(QDialog& dialog)>;
void setModalHandler(ModalHandler handler);

} // namespace Platform
