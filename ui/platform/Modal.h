#pragma once

#include <functional>

class QDialog;

namespace Platform {

// Shows a window modally (exec()) and returns its result
// (QDialog::Accepted, QDialog::Rejected or the value given to done()).
// The caller owns the dialog and frees it afterwards.
int execModal(QDialog& dialog);

// Tests: when set, the handler is called with the dialog once its modal loop
// runs, to press a button, type, or call done() in place of a user. An empty
// function restores plain exec().
using ModalHandler = std::function<void(QDialog& dialog)>;
void setModalHandler(ModalHandler handler);

} // namespace Platform
