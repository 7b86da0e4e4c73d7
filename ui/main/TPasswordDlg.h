#pragma once

#include "lang/TranslationBlock.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class ConfCar;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

// The customer code dialog: one hidden-text field and OK. OK (or Enter)
// closes it only on a text that holds a customer code, and only while the
// ECU is there to take it; otherwise the dialog says why and stays open with
// the text. Esc cancels.
class TPasswordDlg : public QDialog
{
public:
    explicit TPasswordDlg(QWidget* owner = nullptr);

    static const TranslationTable& translationTable();

    QString typedText() const;
    // The code of the text accepted with OK; none before.
    std::optional<int> code() const { return m_code; }
    // Whether the ECU is there to take the code; always, when not set.
    std::function<bool()> ecuThere;

    void accept() override;

    QLabel* Label1 = nullptr;
    QLineEdit* Password = nullptr;
    QPushButton* OKBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    KeptTexts m_keptTexts;
    std::optional<int> m_code;
};

namespace CustomerCode {

// The customer code in a typed text: the text must be the access code
// followed by exactly three more characters that read as an integer. No
// value when no access code is set or the text is anything else.
std::optional<int> fromEntry(const QString& typed);

// The main window's ActionCliExecute: asks for the code with TPasswordDlg
// (over owner) and writes it with SetParameter(ParameterId::CustomerCode, code); Esc writes
// nothing. Without the ECU the dialog says so and stays. The ECU's answer
// is not reported. Returns whether a code was sent.
bool runEntry(QWidget* owner, ConfCar& store);

} // namespace CustomerCode
