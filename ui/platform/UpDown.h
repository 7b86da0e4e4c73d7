#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace Platform {

// The classic up-down control: a narrow pair of arrow buttons that steps a
// whole-number position within a range, wrapping round at the ends when
// asked. Attached to a field, it takes the field's number (when it is one
// in range) before each step and writes the new position into the field
// after it. Its arrows never take the focus, so the field keeps it; the
// window passes the field's Up and Down keys to step().
class UpDown : public QWidget
{
    Q_OBJECT

public:
    enum class Direction
    {
        Up,
        Down
    };

    explicit UpDown(QWidget* parent = nullptr);

    // The position one step gives from position within lowest..highest;
    // past an end it wraps round to the other end, or stays without wrap.
    static int steppedPosition(int position, Direction direction, int lowest, int highest,
                               bool wrap);

    void setRange(int lowest, int highest);
    void setWrap(bool wrap) { m_wrap = wrap; }
    int position() const { return m_position; }
    // Kept within the range.
    void setPosition(int position);

    // Null detaches.
    void attach(QLineEdit* field);
    void detach() { attach(nullptr); }
    QLineEdit* attachedField() const { return m_field; }

    // One step, as a click on an arrow.
    void step(Direction direction);

    QToolButton* upArrow() const { return m_up; }
    QToolButton* downArrow() const { return m_down; }

signals:
    // After every step, with the new position.
    void stepped(int position, Platform::UpDown::Direction direction);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* makeArrow(Qt::ArrowType arrow);
    void stepUp() { step(Direction::Up); }
    void stepDown() { step(Direction::Down); }
    void takeFieldNumber();

    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QLineEdit* m_field = nullptr;
    int m_lowest = 0;
    int m_highest = 100;
    int m_position = 0;
    bool m_wrap = false;
};

} // namespace Platform
