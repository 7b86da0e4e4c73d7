/*
 * Draws one colour-filled rectangle with a one-pixel black outline over its whole area, repainting
 * only when setColour() gets a different colour.
 */
#include "ColourCell.h"

#include <QPainter>

ColourCell::ColourCell(const QColor& colour, QWidget* parent) : QWidget(parent), m_colour(colour)
{
    // The paint fills every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ColourCell::setColour(const QColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void ColourCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(m_colour);
    // Shrinking by one pixel keeps the outline's right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
