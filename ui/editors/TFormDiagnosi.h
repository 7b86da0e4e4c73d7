#pragma once

#include "ParameterIds.h"
#include "lang/TranslationBlock.h"

#include <QDialog>
#include <QTimer>

#include <array>

class EcuSession;
class ConfCar;
class ConnectionIndication;
class EcuLink;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QShowEvent;

// The lambda probe's three checks: each can be switched on or off in the
// ECU (the enable mask, parameter 52), and every two seconds the window
// shows whether each has found a fault (the fault flags, parameter 53).
// The recorded faults can be cleared.
class TFormDiagnosi : public QDialog
{
    Q_OBJECT

public:
    static constexpr int TickMilliseconds = 2000;
    static constexpr int CheckCount = 3;
    static constexpr int EnableMaskId = ParameterId::DiagnosisEnableBits;
    static constexpr int FaultFlagsId = ParameterId::DiagnosisFaultBits;

    // The session the window works on, as its opener has it; its store must
    // exist.
    explicit TFormDiagnosi(QWidget* owner, EcuSession& session);
    ~TFormDiagnosi() override;

    // The translation block's entries, in order (error code 5).
    static const TranslationTable& translationTable();

    // One poll of the fault flags (the timer's handler).
    void Timer1Timer();
    QTimer* timer() { return &Timer1; }
    const KeptTexts& keptTexts() const { return m_keptTexts; }

    int enableMask() const { return m_enableMask; }
    int faultFlags() const { return m_faultFlags; }

    void ButtonResetClick();

    // Controls, named as their object names; row i belongs to bit i.
    QLabel* LabelAbilDiagnosi = nullptr;
    QLabel* LabelStatoDiagnosi = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QLabel* LabelDLambdaGiusto = nullptr;
    QLabel* LabelDLambdaMagro = nullptr;
    QLabel* LabelDLambdaRicco = nullptr;
    QLabel* LabelStato1 = nullptr;
    QLabel* LabelStato2 = nullptr;
    QLabel* LabelStato3 = nullptr;
    QPushButton* ButtonReset = nullptr;
    QPushButton* ButtonEsci = nullptr;
    // Shown while the link is not connected: the statuses are then the
    // last ones read.
    QLabel* LabelNonConnesso = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Check
    {
        QCheckBox* box = nullptr;
        QLabel* description = nullptr;
        QLabel* status = nullptr;
    };

    void buildForm();
    void buildChecks();
    void buildButtons();
    void translate();
    void readAtOpening();

    void CheckBox1Click(bool checked);
    bool previewKey(QKeyEvent* event);
    void showBoxesOf(int mask);
    void showStatuses();
    void showStatus(const Check& check, bool fault);
    void readFaultFlags();
    QString statusText(bool fault) const;

    EcuSession& m_session;
    ConfCar* m_confCar = nullptr;
    EcuLink* m_link = nullptr;
    QTimer Timer1;
    ConnectionIndication* m_connection = nullptr;
    KeptTexts m_keptTexts;
    std::array<Check, CheckCount> m_checks{};
    int m_enableMask = 0;
    int m_faultFlags = 0;
};
