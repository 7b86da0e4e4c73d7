#pragma once

#include "EditorRows.h"
#include "lang/TranslationBlock.h"

#include <QDialog>

class ConfCar;
class EcuLink;
class EditorPages;
class QLabel;
class QPushButton;
class QTabWidget;
class RowEditor;
enum class HandlerMode;

// The optional configuration: the change-over conditions and the return to
// petrol, the actuator's default and limits, the kick-down jump, the TPS
// hysteresis and the cut-off, on four pages. Each option box switches an
// ECU function on or off and shows the rows that set it. The rows are the
// core's table (OptionalWindowRows); the window gives their layout and the
// option boxes' handlers.
class TFormConfOpt : public QDialog, public OptionalWindowRows
{
    Q_OBJECT

public:
    // The store and the link the window works on, as its opener has them.
    explicit TFormConfOpt(QWidget* owner, ConfCar* confCar, EcuLink* link);
    ~TFormConfOpt() override;

    static const TranslationTable& translationTable();

    // In: the low byte is the page to open on. Out: the page it was closed on.
    int Tag = 0;

    RowEditor& editor() { return *m_editor; }
    QTabWidget* pages() const { return PageControl1; }

    // Option handlers.
    void overRevHandler(HandlerMode mode);
    void lowLevelHandler(HandlerMode mode);
    void fixedDefaultHandler(HandlerMode mode);
    void kickDownHandler(HandlerMode mode);
    void cutOffHandler(HandlerMode mode);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void fillWindow();

    ConfCar* m_confCar = nullptr;
    EcuLink* m_link = nullptr;
    RowEditor* m_editor = nullptr;
    EditorPages* m_pages = nullptr;
    KeptTexts m_keptTexts;
    bool m_filled = false;

public:
    QLabel* Image1 = nullptr;
    QLabel* LabelNonConnesso = nullptr;
    QLabel* LabelLimiti = nullptr;
    QLabel* LabelGoVis = nullptr;
    QPushButton* ButtonEsci = nullptr;
    QTabWidget* PageControl1 = nullptr;
};
