/*
 * Builds the customer code dialog by hand and turns its typed text into a code. The constructor
 * places the label, the hidden field and the default OK button, then lets the translation block
 * set the label caption and fill m_keptTexts with the wrong-code message. accept checks the text
 * with CustomerCode::fromEntry and the ecuThere callback before it closes. runEntry creates the
 * dialog, wires ecuThere to the store, runs it modally and writes an accepted code with
 * SetParameter.
 */
#include "TPasswordDlg.h"

#include "AccessCode.h"
#include "ConfCar.h"
#include "lang/Messages.h"
#include "platform/DialogFrame.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

// Number of trailing characters after the access code that carry the value; fromEntry splits the
// typed text on it.
constexpr int CodeDigits = 3;
constexpr char KeyWrongCode[] = "MessCodiceErrato";

} // namespace

TPasswordDlg::TPasswordDlg(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("Password"));
    setFixedSize(233, 93);

    // Without a border the window still needs an edge against what lies below.
    auto* edge = new QFrame(this);
    edge->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // rect() is read after setFixedSize, so the frame covers the whole fixed client area.
    edge->setGeometry(rect());

    Label1 = new QLabel(QStringLiteral("Codice di accesso:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 9, 217, 16);

    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setGeometry(8, 27, 217, 22);
    Password->setEchoMode(QLineEdit::Password);
    Password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    Label1->setBuddy(Password);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(79, 59, 75, 25);
    // As default button, Enter in the field presses OK, which runs the overridden accept below.
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    Password->setFocus();
    // Runs after every control exists and is named, since the table addresses captions by object
    // name such as Label1.
    runTranslationBlock(this, translationTable(), CustomerCodeErrorCode, &m_keptTexts);
}

const TranslationTable& TPasswordDlg::translationTable()
{
    // Built once, on the first call; captionOf targets the label, and keptText keeps the
    // wrong-code text for accept to show.
    static const TranslationTable table = {
        captionOf("Label1", "LabelPassword", 25),
        keptText(KeyWrongCode, 70),
    };
    return table;
}

QString TPasswordDlg::typedText() const
{
    return Password->text();
}

void TPasswordDlg::accept()
{
    m_code = CustomerCode::fromEntry(typedText());
    // The code is written only, never kept: without the ECU it would go
    // nowhere. The text stays for when the ECU is back.
    const bool noEcu = m_code && ecuThere && !ecuThere();
    if (m_code && !noEcu) {
        QDialog::accept();
        return;
    }
    // Cleared so that code() gives nothing while the dialog stays open on a refused text.
    m_code.reset();
    Platform::showError(this,
                        noEcu ? Messages::messageText("MessNoConn", "Centralina non connessa", 30)
                              : m_keptTexts.value(QLatin1String(KeyWrongCode)),
                        Platform::applicationTitle());
    // The text is kept and selected, so typing replaces it and Enter tries again.
    Password->selectAll();
    Password->setFocus();
}

void TPasswordDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on every show, after the base handling.
    Platform::centreOnScreen(this);
}

namespace CustomerCode {

std::optional<int> fromEntry(const QString& typed)
{
    // Without an access code there is nothing that could unlock the entry.
    if (!AccessCode::isSet() || typed.size() <= CodeDigits)
        return std::nullopt;
    const QString code = typed.left(typed.size() - CodeDigits);
    if (!AccessCode::verify(code))
        return std::nullopt;
    bool ok = false;
    // Base 10 reading: a tail such as "1a2" fails, while "042" gives 42.
    const int value = typed.right(CodeDigits).toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

bool runEntry(QWidget* owner, ConfCar& store)
{
    std::optional<int> value;
    {
        // The inner scope destroys the dialog, and the lambda holding store by reference, before
        // the parameter is written.
        auto dialog = std::make_unique<TPasswordDlg>(owner);
        dialog->ecuThere = [&store] { return store.ecuConnected(); };
        // Closing without OK (Esc) cancels the entry.
        if (Platform::execModal(*dialog) != QDialog::Accepted)
            return false;
        value = dialog->code();
    }
    // An Accepted result without a code writes nothing.
    if (!value)
        return false;
    store.SetParameter(ParameterId::CustomerCode, *value);
    return true;
}

} // namespace CustomerCode
