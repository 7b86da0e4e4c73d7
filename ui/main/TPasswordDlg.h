#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class ConfCar;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

// The customer code dialog: one hidden-text field and OK. Not translated.
class TPasswordDlg : public QDialog
{
public:
    explicit TPasswordDlg(QWidget* owner = nullptr);

    QString typedText() const;

    QLabel* Label1 = nullptr;
    QLineEdit* Password = nullptr;
    QPushButton* OKBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

namespace CustomerCode {

// The ECU parameter that receives the code.
constexpr int ParameterId = 72;

// The customer code in a typed text: the text must be the access code
// followed by exactly three more characters that read as an integer. No
// value when no access code is set or the text is anything else.
std::optional<int> fromEntry(const QString& typed);

// The main window's ActionCliExecute: asks for the text with TPasswordDlg
// (over owner) and, when it holds a customer code, writes it with
// SetParameter(72, code). Nothing is reported to the user in any case.
// Returns whether a code was sent.
bool runEntry(QWidget* owner, ConfCar& store);

} // namespace CustomerCode
