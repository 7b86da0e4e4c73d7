#pragma once

#include "EditorWindow.h"

#include <QStringList>

enum class HandlerMode;

// The software configuration: the advanced tuning of the gas dosing through
// the step-motor actuator (lambda references, times between steps, step
// limits, the actuator on entering and leaving idle, the TPS marks of idle,
// learning and full power, open loop, the deceleration band), on four pages.
// The rows are the core's table (SoftwareWindowRows); the window gives their
// layout and the handlers of the boxes that write more than one value or
// show the store's.
class EcuSession;
class TFormConfSw : public EditorWindow, public SoftwareWindowRows
{
    Q_OBJECT

public:
    // The session the window works on, as its opener has it.
    explicit TFormConfSw(QWidget* owner, EcuSession& session);
    ~TFormConfSw() override;

    static const TranslationTable& translationTable();

    // Option handlers.
    void fixedIdleTpsHandler(HandlerMode mode);
    void limitedOpeningHandler(HandlerMode mode);
    void openLoopHandler(HandlerMode mode);

    // The deceleration band entries, with the system's decimal separator.
    static QStringList decelerationBandEntries();

    // Under the other rows of the last page, the heading of the two rows
    // that work only with a TPS adapter.
    QLabel* LabelSoloAdapter = nullptr;

private:
    void buildForm();
    void fillWindow() override;
};
