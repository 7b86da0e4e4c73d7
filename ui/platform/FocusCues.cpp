#include "FocusCues.h"

#include "Colours.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <memory>

namespace Platform {
namespace {

// Calls one function whenever the watched control gets the focus (the
// window's activation counts, so the cue shows when the window opens), and
// another when it gives the focus to another control of its window.
class FocusWatcher : public QObject
{
public:
    FocusWatcher(QWidget* control, std::function<void()> entered, std::function<void()> left)
        : QObject(control), m_entered(std::move(entered)), m_left(std::move(left))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::FocusIn) {
            m_entered();
            return false;
        }
        if (movesBetweenControls(static_cast<QFocusEvent*>(event)))
            m_left();
        return false;
    }

private:
    std::function<void()> m_entered;
    std::function<void()> m_left;
};

// Points to pixels on the widget's screen, for fonts sized in pixels.
int pixelsOfPoints(const QWidget* widget, int points)
{
    return (points * widget->logicalDpiY() + 36) / 72;
}

QFont enlarged(const QWidget* widget, QFont font, int points, bool bold)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() + pixelsOfPoints(widget, points));
    else
        font.setPointSizeF(font.pointSizeF() + points);
    if (bold)
        font.setBold(true);
    return font;
}

} // namespace

bool movesBetweenControls(const QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

void focusSelected(QLineEdit* field)
{
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void enlargeFontWhileFocused(QAbstractButton* button, int points, bool bold)
{
    // The font it had before the focus came, given back exactly (also when
    // it was only inherited from the window); the focus coming back with
    // the window's activation does not enlarge it twice.
    struct State
    {
        bool enlarged = false;
        bool inherited = true;
        QFont own;
    };
    auto state = std::make_shared<State>();
    auto entered = [=] {
        if (state->enlarged)
            return;
        state->enlarged = true;
        state->own = button->font();
        state->inherited = !button->testAttribute(Qt::WA_SetFont);
        button->setFont(enlarged(button, state->own, points, bold));
    };
    auto left = [=] {
        if (!state->enlarged)
            return;
        state->enlarged = false;
        button->setFont(state->inherited ? QFont() : state->own);
    };
    new FocusWatcher(button, entered, left);
}

void highlightLabelWhileFocused(QWidget* control, QLabel* label)
{
    auto entered = [=] {
        setTextColour(label, Colour::HighlightText);
        setBackgroundColour(label, Colour::ActiveCaption);
    };
    auto left = [=] {
        label->setAutoFillBackground(false);
        label->setPalette(QPalette());
        label->setFont(QFont());
    };
    new FocusWatcher(control, entered, left);
}

} // namespace Platform
