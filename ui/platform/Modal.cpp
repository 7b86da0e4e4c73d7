#include "Modal.h"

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

int execModal(QDialog& dialog)
{
    if (const ModalHandler& handler = modalHandler()) {
        // Runs once the dialog's own loop is running, as a user would act.
        QPointer<QDialog> target(&dialog);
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
