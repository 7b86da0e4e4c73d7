#pragma once

#include "EmulationWave.h"
#include "lang/TranslationBlock.h"

#include <QDialog>
#include <QWidget>

#include <array>
#include <optional>

class EcuSession;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPaintEvent;
class QPushButton;
class QShowEvent;

// The paint box of the wave preview: draws the strokes it is given and
// nothing else, so that the panel's caption below it shows through.
class EmulationPaintBox : public QWidget
{
public:
    explicit EmulationPaintBox(QWidget* parent = nullptr);

    void setStrokes(const QVector<EmulationWave::Stroke>& strokes);
    const QVector<EmulationWave::Stroke>& strokes() const { return m_strokes; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVector<EmulationWave::Stroke> m_strokes;
};

// The lambda emulation editor: edits the high, low and tristate times and
// the number of waves of a built emulation wave, with a preview. The caller
// shows it modally and, after an OK result, reads values().
class TFormEmulazione : public QDialog
{
    Q_OBJECT

public:
    // session: only its news of the link is heard here; the caller writes
    // the values.
    TFormEmulazione(QWidget* owner, EcuSession& session, const EmulationValues& start);

    // The translation block's entries, in order (error code 2).
    static const TranslationTable& translationTable();

    // After an OK result: the four fields converted, the times to the whole
    // ms the ECU holds (EmulationWave::heldMilliseconds). A field that does
    // not hold a valid value gives its remembered one.
    EmulationValues values() const;
    // Whether the tristate field differs from its starting value. Its whole
    // seconds cannot say every stored time (1.5 s starts as 1): an untouched
    // field must not be written back.
    bool tristateTouched() const;
    const KeptTexts& keptTexts() const { return m_keptTexts; }

    // The current preview, and whether the panel shows the "MessNonDisp" text.
    const EmulationWave::Preview& preview() const { return m_preview; }
    bool nonDisplayableShown() const;

    // Handlers, as the controls call them.
    void ButtonDefaultClick();
    void ButtonOkClick();

    QLabel* LabelTempoAlto = nullptr;
    QLabel* LabelTempoBasso = nullptr;
    QLabel* LabelTempoTristate = nullptr;
    QLabel* LabelNOnde = nullptr;
    QLineEdit* EditAlto = nullptr;
    QLineEdit* EditBasso = nullptr;
    QLineEdit* EditTristate = nullptr;
    QLineEdit* EditOnde = nullptr;
    QLabel* LabelMs1 = nullptr;
    QLabel* LabelMs2 = nullptr;
    QLabel* LabelS = nullptr;
    QLabel* LabelAnteprima = nullptr;
    QLabel* Panel1 = nullptr;
    // Shown while the ECU is not connected.
    QLabel* LabelNonConnesso = nullptr;
    EmulationPaintBox* PaintBox1 = nullptr;
    QPushButton* ButtonDefault = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonAnnulla = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    using Field = EmulationWave::Field;

    void buildControls();
    void buildFields();
    void buildButtons();
    void buildPreview();
    void applyTranslation();
    void setStartValues(const EmulationValues& start);

    QLineEdit* editOf(Field field) const;
    // The field an object is, or -1.
    int fieldIndexOf(const QObject* object) const;
    std::optional<double> validValueOf(Field field) const;
    // The field's valid value, else its remembered one.
    double currentValueOf(Field field) const;
    void showValue(Field field, double value);
    // A valid field brought onto what the ECU holds, remembered and shown.
    void holdOnGrid(Field field);

    bool previewKey(QKeyEvent* event);
    bool fieldKey(Field field, QKeyEvent* event);
    bool characterPasses(Field field, const QString& character) const;
    void fieldEscape(Field field);
    void fieldEntered(Field field);
    void fieldLeft(Field field);
    void takeFocusBack();
    // True when a field was just left with a wrong number and the focus is
    // due to go back to it; it goes back now.
    bool returnToRefusedField();
    // The first field whose text is not valid, or -1.
    int firstInvalidField() const;
    void refuseField(Field field);

    void redrawPreview();

    // Per field: the value it goes back to on Esc, when left with a text
    // that is not valid, and on a refused OK. Always valid.
    std::array<double, EmulationWave::FieldCount> m_remembered{};
    int m_startTristate = 0;
    QLineEdit* m_focusBack = nullptr;
    EmulationWave::Preview m_preview;
    KeptTexts m_keptTexts;
};
