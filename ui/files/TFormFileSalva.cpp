/*
 * Asks for a configuration file name, with OK enabled only while fileBaseName of the text is not
 * empty. Two filters guard the box. The event filter refuses any typed key carrying a disallowed
 * character, and NameValidator runs every other change, such as pastes and drops, through
 * SaveName::keepTypeable against the previous text. Either filter reveals the hidden
 * LabelCaratteri rule. ProposeName must go through takeAsIs so the validator's idea of the shown
 * text stays in step with the box.
 */
#include "TFormFileSalva.h"

#include "SaveName.h"
#include "platform/Colours.h"
#include "platform/DialogFrame.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <functional>

namespace {

constexpr int ClientWidth = 313;
constexpr int ClientHeight = 138;
constexpr int ButtonWidth = 116;

} // namespace

// Typing is filtered key by key; a pasted or dropped text goes through the
// same filter here, character by character, so that no name leads the file
// out of the configurations folder or differs from what could be typed.
class TFormFileSalva::NameValidator : public QValidator
{
public:
    NameValidator(QObject* parent, std::function<void()> dropped)
        : QValidator(parent), m_dropped(std::move(dropped))
    {
    }

    // The box holds text that no edit brought in (a proposed name).
    void takeAsIs(const QString& text) { m_shown = text; }

    // Always Acceptable because the text is corrected in place rather than refused; keepTypeable
    // compares the new input with m_shown to find what the edit brought in.
    State validate(QString& input, int& position) const override
    {
        const SaveName::Edit edit = SaveName::keepTypeable(m_shown, input, position);
        // Any difference means characters were dropped, which shows the rule label.
        if (edit.text != input)
            m_dropped();
        input = edit.text;
        position = edit.cursor;
        // The next edit is compared with this text, so it must follow every change.
        m_shown = input;
        return Acceptable;
    }

private:
    // What the box showed after the last edit.
    mutable QString m_shown;
    std::function<void()> m_dropped;
};

TFormFileSalva::TFormFileSalva(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormFileSalva"));
    Platform::setFixedDialogFrame(*this, QStringLiteral("Salvataggio configurazione su file"),
                                  ClientWidth, ClientHeight);
    // Wider than designed when the title needs it.
    const int clientWidth = width();

    Label1 = new QLabel(QStringLiteral("Immettere il nome del file"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 8, clientWidth - 24, 22);

    EditNome = new QLineEdit(this);
    EditNome->setObjectName(QStringLiteral("EditNome"));
    EditNome->setGeometry(12, 32, clientWidth - 24, 28);
    EditNome->setMaxLength(MaxNameLength);
    // Parented to the line edit so it is destroyed with it; its callback reveals the rule label.
    m_validator = new NameValidator(EditNome, [this]() { nameCharactersDropped(); });
    EditNome->setValidator(m_validator);
    EditNome->installEventFilter(this);
    // textChanged also follows setText and validator corrections, so OK tracks every change of the
    // text.
    connect(EditNome, &QLineEdit::textChanged, this, &TFormFileSalva::EditNomeKeyUp);

    LabelCaratteri = new QLabel(QString::fromUtf8(DesignNameRule), this);
    LabelCaratteri->setObjectName(QStringLiteral("LabelCaratteri"));
    LabelCaratteri->setGeometry(12, 62, clientWidth - 24, 20);
    QFont ruleFont = LabelCaratteri->font();
    ruleFont.setBold(false);
    LabelCaratteri->setFont(ruleFont);
    Platform::setTextColour(LabelCaratteri, Platform::Colour::Maroon);
    // Hidden until the first dropped character; nothing shown here hides it again.
    LabelCaratteri->hide();

    ButtonOk = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    // Wide enough for the longest translation of "Annulla" ("Abbrechen").
    ButtonOk->setGeometry(clientWidth / 2 - 6 - ButtonWidth, 96, ButtonWidth, 32);
    ButtonOk->setDefault(true);
    // Stays off until EditNomeKeyUp sees a non-empty base name.
    ButtonOk->setEnabled(false);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);

    ButtonAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    ButtonAnnulla->setGeometry(clientWidth / 2 + 6, 96, ButtonWidth, 32);
    // Keeps OK the default even when Annulla has focus.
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
    return SaveName::isAllowed(character.unicode());
}

void TFormFileSalva::ProposeName(const QString& name)
{
    // QLineEdit does not validate text set with setText, so m_shown is updated here; otherwise the
    // next edit would be compared with stale text.
    m_validator->takeAsIs(name);
    EditNome->setText(name);
    // Called directly because setText emits textChanged only when the text actually differs.
    EditNomeKeyUp();
}

void TFormFileSalva::nameCharactersDropped()
{
    LabelCaratteri->show();
}

bool TFormFileSalva::EditNomeKeyPress(const QString& typedText)
{
    // Keys without text, such as arrows or Delete, always pass.
    if (typedText.isEmpty())
        return false;
    for (const QChar character : typedText) {
        // One disallowed character refuses the whole key event.
        if (!IsNameCharacterAllowed(character))
            return true;
    }
    return false;
}

void TFormFileSalva::EditNomeKeyUp()
{
    ButtonOk->setEnabled(!SaveName::fileBaseName(EditNome->text()).isEmpty());
}

bool TFormFileSalva::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditNome && event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Shortcuts (Ctrl+V and the like) are not typed characters.
        const bool typed = !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
        if (typed && EditNomeKeyPress(keyEvent->text())) {
            nameCharactersDropped();
            // Consuming the event keeps the character out of the box.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
