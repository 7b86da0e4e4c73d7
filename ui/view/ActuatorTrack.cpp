#include "ActuatorTrack.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// Margins of the track, in unscaled pixels: the usable length is the height
// less 31, and position 0 lies 4 below the top plus half a thumb.
constexpr int TopMargin = 4;
constexpr int HalfThumb = 11;
constexpr int LengthAllowance = 31;
} // namespace

ActuatorTrack::ActuatorTrack(QWidget* parent) : QWidget(parent)
{
    setEnabled(false);
    setFocusPolicy(Qt::NoFocus);
}

void ActuatorTrack::setScale(double scale)
{
    m_scale = scale;
    update();
}

void ActuatorTrack::setPosition(int position)
{
    position = std::clamp(position, 0, Maximum);
    if (position == m_position)
        return;
    // Only the old and the new thumb need painting again.
    const QRect dirty = thumbRect(m_position) | thumbRect(position);
    m_position = position;
    update(dirty);
}

void ActuatorTrack::setSelection(int start, int end)
{
    if (start == m_selectionStart && end == m_selectionEnd)
        return;
    m_selectionStart = start;
    m_selectionEnd = end;
    update();
}

int ActuatorTrack::usableLength() const
{
    return int(std::floor(height() - m_scale * LengthAllowance));
}

int ActuatorTrack::firstPosition() const
{
    return int(std::floor(m_scale * TopMargin)) + int(std::floor(m_scale * HalfThumb));
}

int ActuatorTrack::positionY(int position) const
{
    return firstPosition() + int(std::floor(double(position) * usableLength() / Maximum));
}

int ActuatorTrack::channelX() const
{
    return int(std::floor(m_scale * 14));
}

QRect ActuatorTrack::thumbBody(int position) const
{
    const int halfHeight = int(std::ceil(m_scale * 5));
    return QRect(int(m_scale * 4), positionY(position) - halfHeight, int(m_scale * 18),
                 2 * halfHeight + 1);
}

QRect ActuatorTrack::thumbRect(int position) const
{
    const QRect body = thumbBody(position);
    return body.adjusted(-2, -2, body.height() / 2 + 3, 2);
}

void ActuatorTrack::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    const int x = channelX();
    const int top = positionY(0);
    const int bottom = positionY(Maximum);

    // The sunken channel, white, with the selection highlighted inside it.
    const QRect channel(x - 3, top - 2, 6, bottom - top + 4);
    painter.setPen(colours.color(QPalette::Active, QPalette::Dark));
    painter.setBrush(Qt::white);
    painter.drawRect(channel.adjusted(0, 0, -1, -1));
    const int selectionFrom =
        positionY(std::clamp(std::min(m_selectionStart, m_selectionEnd), 0, Maximum));
    const int selectionTo =
        positionY(std::clamp(std::max(m_selectionStart, m_selectionEnd), 0, Maximum));
    if (selectionTo > selectionFrom) {
        painter.fillRect(QRect(x - 2, selectionFrom, 4, selectionTo - selectionFrom + 1),
                         colours.color(QPalette::Active, QPalette::Highlight));
    }

    // Ticks on the right, every 10 positions and at both ends; the selection
    // ends get a small triangle, as the classic track bar draws them.
    painter.setPen(colours.color(QPalette::Active, QPalette::WindowText));
    const int tickLeft = int(std::floor(m_scale * 30));
    const int tickRight = tickLeft + std::max(3, int(m_scale * 4));
    for (int position = 0; position <= Maximum; position += TickStep)
        painter.drawLine(tickLeft, positionY(position), tickRight, positionY(position));
    painter.drawLine(tickLeft, bottom, tickRight, bottom);
    for (int end : {m_selectionStart, m_selectionEnd}) {
        const int y = positionY(std::clamp(end, 0, Maximum));
        painter.drawLine(tickLeft, y, tickRight + 3, y);
    }

    // The thumb: a flat button pointing at the ticks, greyed because the
    // track only shows.
    const QRect thumb = thumbBody(m_position);
    QPainterPath path;
    const int tipX = thumb.right() + thumb.height() / 2;
    path.moveTo(thumb.left(), thumb.top());
    path.lineTo(thumb.right(), thumb.top());
    path.lineTo(tipX, thumb.center().y());
    path.lineTo(thumb.right(), thumb.bottom());
    path.lineTo(thumb.left(), thumb.bottom());
    path.closeSubpath();
    painter.setPen(colours.color(QPalette::Active, QPalette::Shadow));
    painter.setBrush(colours.color(QPalette::Active, QPalette::Button));
    painter.drawPath(path);
    painter.setPen(colours.color(QPalette::Active, QPalette::Light));
    painter.drawLine(thumb.left() + 1, thumb.top() + 1, thumb.right(), thumb.top() + 1);
    painter.drawLine(thumb.left() + 1, thumb.top() + 1, thumb.left() + 1, thumb.bottom() - 1);
}
