#pragma once

#include "GaugeMarks.h"
#include "lang/TranslationBlock.h"

#include <QDialog>

#include <memory>

class EcuSession;
class ConfCar;
class ConnectionIndication;
class EcuLink;
class FieldColumn;
class QFocusEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace Platform {
class UpDown;
}

// The set-up of the car's original fuel gauge: for six marks (empty,
// reserve, 1/4, 2/4, 3/4, full) the output value at which the needle shows
// the mark. While a value is adjusted the gauge output is driven with it,
// so the installer can watch the needle. The marks are read from the ECU
// when the window opens and written back when it closes.
class TFormIndicatore : public QDialog
{
    Q_OBJECT

public:
    static constexpr int FieldCount = GaugeMarks::Count;
    // Width of the up-down control while a field is being edited.
    static constexpr int UpDownWidth = 30;

    // The session the window works on, as its opener has it; its store must
    // exist.
    explicit TFormIndicatore(QWidget* owner, EcuSession& session);
    ~TFormIndicatore() override;

    // The translation block's entries, in order (error code 6).
    static const TranslationTable& translationTable();

    const GaugeMarks& marks() const { return m_marks; }
    const KeptTexts& keptTexts() const { return m_keptTexts; }
    // The field being edited, or null when every field rests.
    QLineEdit* editedField() const { return m_edited; }

    // Confirms the edited field (a click on OK, Enter, or the focus
    // reaching OK).
    void ButtonOkClick();

    // However the window closes, the marks are written back first.
    void done(int result) override;

    // Controls, named as their object names; field i is mark i.
    QLabel* LabelIndicVuoto = nullptr;
    QLabel* LabelLivRiserva = nullptr;
    QLabel* LabelLiv1_4 = nullptr;
    QLabel* LabelLiv2_4 = nullptr;
    QLabel* LabelLiv3_4 = nullptr;
    QLabel* LabelIndicPieno = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    Platform::UpDown* UpDown1 = nullptr;
    QPushButton* ButtonOk = nullptr;
    QLabel* LabelInvio = nullptr;
    QLabel* LabelEsc = nullptr;
    QPushButton* ButtonEsci = nullptr;
    // Shown while the link is not connected.
    QLabel* LabelNonConnesso = nullptr;
    // Shown, while connected, when the opening read failed: the fields then
    // hold the program's values, not the ECU's.
    QLabel* LabelNonLetti = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void buildFields();
    void buildEditingControls();
    void buildNotices();
    void translate();
    void showMarks();

    QLineEdit* focusedField() const;

    bool previewKey(QKeyEvent* event);
    bool EditKeyDown(QLineEdit* field, QKeyEvent* event);
    void EscapePressed();
    void EditEnter(QLineEdit* field, const QFocusEvent* event);
    void EditExit(QLineEdit* field, const QFocusEvent* event);
    void EditClick(QLineEdit* field);
    void ButtonOkEnter();
    void UpDown1Click(int position);

    void startEdit(QLineEdit* field);
    void cancelEdit(QLineEdit* field);
    void showKeptValue(QLineEdit* field);
    void endEdit(QLineEdit* field);
    void setEditingControlsVisible(bool visible);
    void driveGauge(int value);
    void saveMarks();

    EcuSession& m_session;
    ConfCar* m_confCar = nullptr;
    EcuLink* m_link = nullptr;
    GaugeMarks m_marks;
    ConnectionIndication* m_connection = nullptr;
    KeptTexts m_keptTexts;
    std::unique_ptr<FieldColumn> m_column;
    QLineEdit* m_edited = nullptr;
    // The marks are written once, by the first close.
    bool m_saved = false;
};
