#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The name window: asks for the name of the file to save, without folder or
// extension.
class TFormFileSalva : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxNameLength = 50;
    static constexpr const char* DesignNameRule = "Nel nome solo lettere, cifre, spazi e _";

    explicit TFormFileSalva(QWidget* parent = nullptr);
    ~TFormFileSalva() override;

    // Whether a typed character may go into the name: not '!' to '/', ':' to
    // '@' or '\'.
    static bool IsNameCharacterAllowed(QChar character);

    // Drops characters that may not go into a name (EditNomeKeyPress).
    // Returns true when the key was consumed.
    bool EditNomeKeyPress(const QString& typedText);
    // ButtonOk is enabled exactly while the name is not empty.
    void EditNomeKeyUp();
    // Puts name into the box as it is, even with characters that typing
    // would refuse (the point of "prova.1"), and enables ButtonOk for it.
    // Whatever a paste or a drop adds later goes through the typing filter.
    void ProposeName(const QString& name);

    QLabel* Label1 = nullptr;
    QLineEdit* EditNome = nullptr;
    // Under the name, shown once a character was dropped from it: which
    // characters a name may hold.
    QLabel* LabelCaratteri = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonAnnulla = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nameCharactersDropped();

    class NameValidator;
    NameValidator* m_validator = nullptr;
};
