#pragma once

#include <QColor>
#include <QWidget>

// A filled rectangle with a thin black outline: the cells of the lambda and
// TPS bars and the actuator bands. Repaints only when its colour changes.
class ColourCell : public QWidget
{
    Q_OBJECT

public:
    explicit ColourCell(const QColor& colour, QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};
