#include "TFormFileSalva.h"

#include "platform/DialogFrame.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace {

constexpr int ClientWidth = 313;
constexpr int ClientHeight = 114;

// Typing is filtered key by key; this keeps a pasted or dropped text from
// leading the file out of the configurations folder.
class FileNameValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        for (const QChar character : input) {
            if (character == QLatin1Char('/') || character == QLatin1Char('\\') ||
                character.unicode() < 0x20)
                return Invalid;
        }
        return Acceptable;
    }
};

} // namespace

TFormFileSalva::TFormFileSalva(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormFileSalva"));
    Platform::setFixedDialogFrame(*this, QStringLiteral("Salvataggio configurazione su file"),
                                  ClientWidth, ClientHeight);

    Label1 = new QLabel(QStringLiteral("Immettere il nome del file"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 8, ClientWidth - 24, 22);

    EditNome = new QLineEdit(this);
    EditNome->setObjectName(QStringLiteral("EditNome"));
    EditNome->setGeometry(12, 32, ClientWidth - 24, 28);
    EditNome->setMaxLength(MaxNameLength);
    EditNome->setValidator(new FileNameValidator(EditNome));
    EditNome->installEventFilter(this);
    connect(EditNome, &QLineEdit::textChanged, this, &TFormFileSalva::EditNomeKeyUp);

    ButtonOk = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setGeometry(ClientWidth / 2 - 6 - 100, 72, 100, 32);
    ButtonOk->setDefault(true);
    ButtonOk->setEnabled(false);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);

    ButtonAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    ButtonAnnulla->setGeometry(ClientWidth / 2 + 6, 72, 100, 32);
    ButtonAnnulla->setAutoDefault(false);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(EditNome, ButtonOk);
    setTabOrder(ButtonOk, ButtonAnnulla);
    EditNome->setFocus();

    Platform::centreOnScreen(this);
}

TFormFileSalva::~TFormFileSalva() = default;

bool TFormFileSalva::IsNameCharacterAllowed(QChar character)
{
    const ushort code = character.unicode();
    return !((code >= 0x21 && code <= 0x2F) || (code >= 0x3A && code <= 0x40) || code == 0x5C);
}

bool TFormFileSalva::EditNomeKeyPress(const QString& typedText)
{
    if (typedText.isEmpty())
        return false;
    for (const QChar character : typedText) {
        if (!IsNameCharacterAllowed(character))
            return true;
    }
    return false;
}

void TFormFileSalva::EditNomeKeyUp()
{
    ButtonOk->setEnabled(!EditNome->text().isEmpty());
}

bool TFormFileSalva::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditNome && event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Shortcuts (Ctrl+V and the like) are not typed characters.
        const bool typed = !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
        if (typed && EditNomeKeyPress(keyEvent->text()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
