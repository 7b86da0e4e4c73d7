/*
 * Builds the up-down control from two auto-repeating arrow buttons that never take the focus. Each
 * click runs step(), which first adopts the attached field's number when it is valid and in range,
 * moves the position with steppedPosition(), writes it back to the field and emits stepped().
 * setRange() and setPosition() keep the position clamped inside lowest..highest, and resizeEvent()
 * splits the height between the arrows.
 */
#include "UpDown.h"

#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace Platform {

UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
    // The control stays out of the focus chain itself, so the attached field keeps the keyboard.
    setFocusPolicy(Qt::NoFocus);
    m_up = makeArrow(Qt::UpArrow);
    m_down = makeArrow(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, &UpDown::stepUp);
    connect(m_down, &QToolButton::clicked, this, &UpDown::stepDown);
}

QToolButton* UpDown::makeArrow(Qt::ArrowType arrow)
{
    auto* button = new QToolButton(this);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    // Held down, an arrow keeps stepping, as the classic control does.
    button->setAutoRepeat(true);
    return button;
}

// Example with range 0..100: position 100 stepping Up gives 101, which is past the top, so it
// returns 0 with wrap and 100 without.
int UpDown::steppedPosition(int position, Direction direction, int lowest, int highest, bool wrap)
{
    const int next = position + (direction == Direction::Up ? 1 : -1);
    if (next > highest)
        return wrap ? lowest : highest;
    if (next < lowest)
        return wrap ? highest : lowest;
    return next;
}

void UpDown::setRange(int lowest, int highest)
{
    m_lowest = lowest;
    // A reversed range collapses to one value: setRange(10, 5) gives 10..10, which std::clamp in
    // setPosition needs.
    m_highest = std::max(lowest, highest);
    // Re-clamps the current position into the new range.
    setPosition(m_position);
}

void UpDown::setPosition(int position)
{
    m_position = std::clamp(position, m_lowest, m_highest);
}

void UpDown::attach(QLineEdit* field)
{
    m_field = field;
}

// What the user typed counts as where the steps start from.
void UpDown::takeFieldNumber()
{
    if (!m_field)
        return;
    bool isNumber = false;
    // Text that is not a whole number, or one outside the range (150 with 0..100), leaves the
    // position as it was.
    const int typed = m_field->text().toInt(&isNumber, 10);
    if (isNumber && typed >= m_lowest && typed <= m_highest)
        m_position = typed;
}

void UpDown::step(Direction direction)
{
    // Must come before the step, or a number the user typed would be overwritten by the old
    // position.
    takeFieldNumber();
    m_position = steppedPosition(m_position, direction, m_lowest, m_highest, m_wrap);
    if (m_field)
        m_field->setText(QString::number(m_position));
    emit stepped(m_position, direction);
}

void UpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // With an odd height such as 21, the up arrow gets 10 pixels and the down arrow 11.
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
}

} // namespace Platform
