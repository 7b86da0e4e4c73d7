#pragma once

#include "EditorWindow.h"

enum class HandlerMode;

// The optional configuration: the change-over conditions and the return to
// petrol, the actuator's default and limits, the kick-down jump, the TPS
// hysteresis and the cut-off, on four pages. Each option box switches an
// ECU function on or off and shows the rows that set it. The rows are the
// core's table (OptionalWindowRows); the window gives their layout and the
// handlers of the boxes that write more than one value.
class EcuSession;
class TFormConfOpt : public EditorWindow, public OptionalWindowRows
{
    Q_OBJECT

public:
    // The session the window works on, as its opener has it.
    explicit TFormConfOpt(QWidget* owner, EcuSession& session);
    ~TFormConfOpt() override;

    static const TranslationTable& translationTable();

    // Option handlers.
    void fixedDefaultHandler(HandlerMode mode);
    void kickDownHandler(HandlerMode mode);
    void cutOffHandler(HandlerMode mode);

private:
    void buildForm();
    void fillWindow() override;
};
