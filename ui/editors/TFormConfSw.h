#pragma once

#include "EditorRows.h"
#include "lang/TranslationBlock.h"

#include <QDialog>
#include <QStringList>

class ConfCar;
class EcuLink;
class EditorPages;
class QLabel;
class QPushButton;
class QTabWidget;
class RowEditor;
enum class HandlerMode;

// The software configuration: the advanced tuning of the gas dosing through
// the step-motor actuator (lambda references, times between steps, step
// limits, the actuator on entering and leaving idle, the TPS marks of idle,
// learning and full power, open loop, the deceleration band), on four pages.
// The rows are the core's table (SoftwareWindowRows); the window gives their
// layout and the option boxes' handlers.
class TFormConfSw : public QDialog, public SoftwareWindowRows
{
    Q_OBJECT

public:
    // The store and the link the window works on, as its opener has them.
    explicit TFormConfSw(QWidget* owner, ConfCar* confCar, EcuLink* link);
    ~TFormConfSw() override;

    static const TranslationTable& translationTable();

    // In: the low byte is the page to open on. Out: the page it was closed on.
    int Tag = 0;

    RowEditor& editor() { return *m_editor; }
    QTabWidget* pages() const { return PageControl1; }

    // Option handlers.
    void idleEntryHandler(HandlerMode mode);
    void idleExitHandler(HandlerMode mode);
    void fixedIdleTpsHandler(HandlerMode mode);
    void limitedOpeningHandler(HandlerMode mode);
    void fullPowerHandler(HandlerMode mode);
    void openLoopHandler(HandlerMode mode);
    void enrichHandler(HandlerMode mode);

    // The deceleration band entries, with the system's decimal separator.
    static QStringList decelerationBandEntries();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void fillWindow();
    void idlePositionOption(int box, int positionRow, int id, double tickedPosition,
                            HandlerMode mode);

    ConfCar* m_confCar = nullptr;
    EcuLink* m_link = nullptr;
    RowEditor* m_editor = nullptr;
    EditorPages* m_pages = nullptr;
    KeptTexts m_keptTexts;
    bool m_filled = false;

public:
    QLabel* LabelNonConnesso = nullptr;
    QLabel* LabelSoloAdapter = nullptr;
    QLabel* LabelLimiti = nullptr;
    QLabel* LabelGoVis = nullptr;
    QPushButton* ButtonEsci = nullptr;
    QTabWidget* PageControl1 = nullptr;
};
