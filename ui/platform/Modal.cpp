/*
 * Runs dialogs modally and gives the focus back afterwards through FocusReturn. A stored test
 * handler can also act on a dialog from inside its modal loop.
 */
#include "Modal.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace Platform {
namespace {
ModalHandler& modalHandler()
{
    static ModalHandler handler;
    return handler;
}
} // namespace

FocusReturn::FocusReturn(QWidget* owner)
    : m_focus(QApplication::focusWidget()), m_owner(owner ? owner->window() : nullptr)
{
}

FocusReturn::~FocusReturn()
{
    // The earlier focus widget wins while it still exists and is visible; otherwise the owner's
    // window is used; with neither, the focus is left alone.
    QWidget* target = m_focus && m_focus->isVisible() ? m_focus.data() : nullptr;
    if (!target && m_owner && m_owner->isVisible())
        target = m_owner;
    if (!target)
        return;
    // The window is activated first, so that setFocus lands in the active window.
    target->window()->activateWindow();
    target->setFocus(Qt::OtherFocusReason);
}

int execModal(QDialog& dialog)
{
    const FocusReturn focusReturn(dialog.parentWidget());
    if (const ModalHandler& handler = modalHandler()) {
        // Runs once the dialog's own loop is running, as a user would act.
        QPointer<QDialog> target(&dialog);
        // A zero timer fires from the event loop that exec starts. The handler is captured by
        // copy, so a later setModalHandler does not change this call. The QPointer skips the call
        // if the dialog is gone, and the timer is parented to the dialog.
        QTimer::singleShot(0, &dialog, [target, handler] {
            if (target)
                handler(*target);
        });
    }
    return dialog.exec();
}

void setModalHandler(ModalHandler handler)
{
    modalHandler() = std::move(handler);
}

} // namespace Platform
