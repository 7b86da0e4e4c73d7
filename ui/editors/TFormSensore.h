#pragma once

#include "lang/TranslationBlock.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class EcuLink;
class EcuSession;
class FieldColumn;
class QFocusEvent;
class QKeyEvent;
class QShowEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The calibration of a non-standard or optical gas level sensor: the six
// sensor readings the ECU takes as empty, reserve, 1/4, 2/4, 3/4 and full,
// beside the sensor's present reading. The vehicle configuration window
// fills the fields, opens the window modally and, after OK, takes the six
// values and the falling flag and writes them itself: nothing here writes
// to the ECU.
class TFormSensore : public QDialog
{
    Q_OBJECT

public:
    static constexpr int LiveBlockSize = 20;
    static constexpr int TickMilliseconds = 2000;
    static constexpr int FieldCount = 6;
    static constexpr int HighestReading = 255;

    // The session the window reads the sensor through, as its opener has it.
    TFormSensore(QWidget* owner, EcuSession& session);
    ~TFormSensore() override;

    // The translation block's entries, in order (error code 2).
    static const TranslationTable& translationTable();

    // Field texts from six whole numbers, element 0 -> Edit1 (empty) ...
    // 5 -> Edit6 (full).
    void setThresholds(const int values[6]);
    // The six fields as whole numbers; valid after an OK result (the OK
    // check guarantees 0..255).
    void thresholds(int values[6]) const;
    // Set by the OK check: the full reading is below the empty one.
    bool falling() const { return m_falling; }
    void setCalculateVisible(bool visible);

    // One poll of the sensor's present reading (the timer's handler).
    void Timer1Timer();
    QTimer* timer() { return &Timer1; }
    const KeptTexts& keptTexts() const { return m_keptTexts; }

    void ButtonOkClick();
    void ButtonCalcolaClick();

    void done(int result) override;

    QLineEdit* Edit1 = nullptr; // empty
    QLineEdit* Edit2 = nullptr; // reserve
    QLineEdit* Edit3 = nullptr; // 1/4
    QLineEdit* Edit4 = nullptr; // 2/4
    QLineEdit* Edit5 = nullptr; // 3/4
    QLineEdit* Edit6 = nullptr; // full
    QLabel* LabelLivVuoto = nullptr;
    QLabel* LabelLivRiserva = nullptr;
    QLabel* LabelLiv1_4 = nullptr;
    QLabel* LabelLiv2_4 = nullptr;
    QLabel* LabelLiv3_4 = nullptr;
    QLabel* LabelLivPieno = nullptr;
    QLabel* LabelLettSens = nullptr;
    QLabel* LabelvSens = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonAnnulla = nullptr;
    QPushButton* ButtonCalcola = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void buildFields();
    void buildButtons();
    void translate();

    bool previewKey(QKeyEvent* event);
    void EscapePressed();
    void EditEnter(QLineEdit* field, const QFocusEvent* event);
    void EditExit(QLineEdit* field, const QFocusEvent* event);
    void takeFocusBack(QLineEdit* field);

    QLineEdit* focusedField() const;
    int firstInvalidField() const;
    void showInvalidValue();
    QString messageText(const char* key) const;

    EcuSession& m_session;
    EcuLink* m_link = nullptr;
    QTimer Timer1;
    KeptTexts m_keptTexts;
    std::unique_ptr<FieldColumn> m_column;

    // The value of the field being edited when it was entered: what Esc
    // and a refused value give back.
    int m_remembered = 0;
    // The field last entered; a window that only loses and regains the
    // activation does not enter its field again.
    QLineEdit* m_fieldInUse = nullptr;
    bool m_falling = false;
    // Set while the window closes, so that losing the focus then checks
    // nothing.
    bool m_closing = false;
};
