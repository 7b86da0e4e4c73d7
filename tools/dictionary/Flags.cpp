/*
 * Paints the flag of each known language column into a square picture. draw picks a painter
 * function by column name, fills the background, lets the painter cover flagRect, then frames it.
 * The stripe helpers split flagRect with integer arithmetic. The Union Flag is drawn on a 60 by 30
 * grid scaled to flagRect, with clipping to limit each part.
 */
#include "Flags.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <functional>

namespace Flags {
namespace {

// With a 36 picture and a 36 x 24 flag this is x 0, y 6, leaving six background rows above and
// below.
const QRect flagRect((PictureSize - FlagWidth) / 2, (PictureSize - FlagHeight) / 2, FlagWidth,
                     FlagHeight);

// Stripes of equal or given weights across the flag.
void verticalStripes(QPainter& painter, const QVector<QColor>& colours)
{
    const int count = colours.size();
    for (int i = 0; i < count; ++i) {
        // Each edge is computed from the stripe index rather than by adding a fixed width, so
        // rounding is spread and the last stripe ends exactly at the right edge; three colours
        // over 36 give edges 0, 12, 24, 36.
        const int left = flagRect.left() + flagRect.width() * i / count;
        const int right = flagRect.left() + flagRect.width() * (i + 1) / count;
        painter.fillRect(QRect(left, flagRect.top(), right - left, flagRect.height()), colours[i]);
    }
}

// weights needs one entry per colour and a non-zero total.
void horizontalStripes(QPainter& painter, const QVector<QColor>& colours,
                       const QVector<int>& weights)
{
    int total = 0;
    for (int weight : weights)
        total += weight;
    int before = 0;
    for (int i = 0; i < colours.size(); ++i) {
        // For weights 1, 2, 1 over height 24 from top 6, the stripes span 6 to 12, 12 to 24 and 24
        // to 30.
        const int top = flagRect.top() + flagRect.height() * before / total;
        before += weights[i];
        const int bottom = flagRect.top() + flagRect.height() * before / total;
        painter.fillRect(QRect(flagRect.left(), top, flagRect.width(), bottom - top), colours[i]);
    }
}

// The Union Flag on its usual 60 x 30 construction grid, stretched to the
// flag's rectangle: blue field, white saltire, red saltire counterchanged,
// white-edged red cross.
void unionFlag(QPainter& painter)
{
    // The outer save and restore undo the clip, antialiasing and transform, so draw frames the
    // flag in plain picture coordinates.
    painter.save();
    painter.setClipRect(flagRect);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(flagRect.topLeft());
    // For a 36 x 24 flag the scale is 0.6 across and 0.8 down.
    painter.scale(flagRect.width() / 60.0, flagRect.height() / 30.0);

    const QColor blue(0x01, 0x21, 0x69);
    const QColor red(0xc8, 0x10, 0x2e);
    painter.fillRect(QRectF(0, 0, 60, 30), blue);

    QPainterPath diagonals;
    diagonals.moveTo(0, 0);
    diagonals.lineTo(60, 30);
    diagonals.moveTo(60, 0);
    diagonals.lineTo(0, 30);
    // A pen 6 wide centred on each diagonal leaves 3 grid units of white on each side.
    painter.strokePath(diagonals, QPen(Qt::white, 6));

    // Each quarter shows only the half of the red saltire that lies
    // clockwise of the diagonal.
    QPainterPath quarters;
    quarters.addPolygon(QPolygonF({{30, 15}, {60, 15}, {60, 30}}));
    quarters.addPolygon(QPolygonF({{30, 15}, {30, 30}, {0, 30}}));
    quarters.addPolygon(QPolygonF({{30, 15}, {0, 15}, {0, 0}}));
    quarters.addPolygon(QPolygonF({{30, 15}, {30, 0}, {60, 0}}));
    // The inner save and restore drop the quarter clip before the cross is painted over the whole
    // flag.
    painter.save();
    painter.setClipPath(quarters, Qt::IntersectClip);
    painter.strokePath(diagonals, QPen(red, 4));
    painter.restore();

    // The white cross is 10 units wide (25 to 35 and 10 to 20) and the red one is 6 wide inside
    // it, leaving a white edge of 2 units.
    painter.fillRect(QRectF(25, 0, 10, 30), Qt::white);
    painter.fillRect(QRectF(0, 10, 60, 10), Qt::white);
    painter.fillRect(QRectF(27, 0, 6, 30), red);
    painter.fillRect(QRectF(0, 12, 60, 6), red);
    painter.restore();
}

using Painter = std::function<void(QPainter&)>;

// Returns an empty function for any other name, which draw tests for.
Painter flagOf(const QString& column)
{
    if (column == QLatin1String("Italiano"))
        return [](QPainter& p) {
            verticalStripes(p, {QColor(0x00, 0x92, 0x46), Qt::white, QColor(0xce, 0x2b, 0x37)});
        };
    if (column == QLatin1String("Francais"))
        return [](QPainter& p) {
            verticalStripes(p, {QColor(0x00, 0x55, 0xa4), Qt::white, QColor(0xef, 0x41, 0x35)});
        };
    if (column == QLatin1String("Deutsch"))
        return [](QPainter& p) {
            horizontalStripes(p, {Qt::black, QColor(0xdd, 0x00, 0x00), QColor(0xff, 0xce, 0x00)},
                              {1, 1, 1});
        };
    if (column == QLatin1String("Espanol"))
        return [](QPainter& p) {
            // Red, yellow twice as wide, red.
            const QColor red(0xaa, 0x15, 0x1b);
            horizontalStripes(p, {red, QColor(0xf1, 0xbf, 0x00), red}, {1, 2, 1});
        };
    if (column == QLatin1String("English"))
        return unionFlag;
    return {};
}

} // namespace

QImage draw(const QString& languageColumn)
{
    const Painter paintFlag = flagOf(languageColumn);
    if (!paintFlag)
        return {};
    // The format has no alpha channel; the background fills everything outside flagRect.
    QImage picture(PictureSize, PictureSize, QImage::Format_RGB32);
    picture.fill(BackgroundColour);
    QPainter painter(&picture);
    paintFlag(painter);
    // A thin frame keeps the white parts apart from a light tool bar.
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Shrinking by one keeps the one-pixel outline inside flagRect, at x 0 to 35 and y 6 to 29;
    // antialiasing is turned off so the line stays a single sharp pixel.
    painter.drawRect(flagRect.adjusted(0, 0, -1, -1));
    painter.end();
    return picture;
}

} // namespace Flags
