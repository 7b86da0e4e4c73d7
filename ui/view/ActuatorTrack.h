#pragma once

#include <QWidget>

// The actuator column's vertical track: positions 0 (top) to 255 (bottom), a
// tick every 10, a thumb at the position and a highlighted selection. It
// shows only; the user cannot move it.
//
// Geometry, with s the window's scale: position p sits at
// firstPosition() + p * usableLength() / 255, where the first position is
// s * 15 below the top and the usable length is the height less s * 31.
class ActuatorTrack : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Maximum = 255;
    static constexpr int TickStep = 10;

    explicit ActuatorTrack(QWidget* parent = nullptr);

    void setScale(double scale);
    double scale() const { return m_scale; }

    int position() const { return m_position; }
    void setPosition(int position);
    int selectionStart() const { return m_selectionStart; }
    int selectionEnd() const { return m_selectionEnd; }
    void setSelection(int start, int end);

    int usableLength() const;
    // Offset of position 0 from the widget's top.
    int firstPosition() const;
    // Vertical centre of a position, in the widget's coordinates.
    int positionY(int position) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect thumbBody(int position) const;
    // The thumb with its point and a margin: what a move repaints.
    QRect thumbRect(int position) const;
    int channelX() const;

    double m_scale = 1.0;
    int m_position = 0;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
};
