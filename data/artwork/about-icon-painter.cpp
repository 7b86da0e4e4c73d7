// Draws the program's pictures: the about box picture and the program icon.
// The PNGs are checked in beside this file; run it again after a change:
//   g++ -std=c++17 -fPIC about-icon-painter.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw-artwork
//   QT_QPA_PLATFORM=offscreen /tmp/draw-artwork data/artwork

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

const QColor Teal(0, 98, 98); // the main window's colour
const QColor DeepTeal(0, 52, 56);
const QColor Yellow(255, 214, 0);
const QColor FlameBlue(40, 140, 255);

// A gas flame: an outer blue tongue with a pale core.
void drawFlame(QPainter& painter, const QRectF& box)
{
    // Builds a drop outline, pointed at the top and round at the bottom; the right side bulges 5%
    // of the width past the box and the left mirrors it. Outer flame and core both use it, so they
    // share one shape.
    auto tongue = [&](const QRectF& r) {
        QPainterPath path;
        path.moveTo(r.center().x(), r.top());
        path.cubicTo(r.right() + r.width() * 0.05, r.top() + r.height() * 0.45, r.right(),
                     r.bottom(), r.center().x(), r.bottom());
        path.cubicTo(r.left(), r.bottom(), r.left() - r.width() * 0.05,
                     r.top() + r.height() * 0.45, r.center().x(), r.top());
        return path;
    };
    QLinearGradient outer(box.topLeft(), box.bottomLeft());
    outer.setColorAt(0, QColor(120, 200, 255));
    outer.setColorAt(1, FlameBlue.darker(130));
    painter.setPen(Qt::NoPen);
    painter.setBrush(outer);
    painter.drawPath(tongue(box));
    // The core is centred (28% + 44% + 28% of the width) and runs from 40% to 95% of the height;
    // for the icon's box (98, 28, 60, 150) that gives x 114.8, y 88, 26.4 wide, 82.5 high.
    const QRectF core(box.left() + box.width() * 0.28, box.top() + box.height() * 0.4,
                      box.width() * 0.44, box.height() * 0.55);
    QLinearGradient inner(core.topLeft(), core.bottomLeft());
    inner.setColorAt(0, QColor(230, 248, 255));
    inner.setColorAt(1, QColor(150, 215, 255));
    painter.setBrush(inner);
    painter.drawPath(tongue(core));
}

// The control unit: a dark chip with pins on both long sides.
void drawChip(QPainter& painter, const QRectF& body, int pinsPerSide)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 205, 210));
    // Each pin is 40% of a pitch wide and starts 30% into its slot, so it sits centred there; the
    // icon's 168-wide body with 7 pins gives a pitch of 24 and pins 9.6 wide.
    const qreal pitch = body.width() / pinsPerSide;
    // Pins reach 14% of the body height beyond its top and bottom edges; the body, drawn after
    // them, covers their inner ends with its outline.
    const qreal pinLength = body.height() * 0.14;
    for (int i = 0; i < pinsPerSide; ++i) {
        const qreal x = body.left() + pitch * (i + 0.3);
        painter.drawRect(QRectF(x, body.top() - pinLength, pitch * 0.4, pinLength));
        painter.drawRect(QRectF(x, body.bottom(), pitch * 0.4, pinLength));
    }
    QLinearGradient face(body.topLeft(), body.bottomLeft());
    face.setColorAt(0, QColor(58, 62, 68));
    face.setColorAt(1, QColor(22, 24, 28));
    painter.setBrush(face);
    painter.setPen(QPen(QColor(90, 96, 104), body.height() * 0.03));
    painter.drawRoundedRect(body, body.height() * 0.08, body.height() * 0.08);
    painter.setBrush(QColor(90, 96, 104));
    painter.setPen(Qt::NoPen);
    // A marker dot, one dot-size in from the body's top-left corner.
    const qreal dot = body.height() * 0.09;
    painter.drawEllipse(QRectF(body.left() + dot, body.top() + dot, dot, dot));
}

QImage drawAbout()
{
    // Transparent first, so the corners outside the rounded frame stay clear.
    QImage image(240, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient background(0, 0, 0, 80);
    background.setColorAt(0, Teal.lighter(125));
    background.setColorAt(1, DeepTeal);
    painter.setPen(QPen(DeepTeal.darker(140), 1));
    painter.setBrush(background);
    // The half-pixel offset puts the 1-pixel outline on pixel centres, and the frame ends at
    // 239.5, inside the 240 x 80 image.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 239, 79), 8, 8);

    // A faint road of dashes sweeping under the name.
    painter.setPen(QPen(QColor(255, 255, 255, 40), 2, Qt::DashLine));
    painter.drawLine(QPointF(70, 66), QPointF(232, 66));

    // Chip and flame share the centre x = 36; the flame is drawn after, over the chip's face.
    drawChip(painter, QRectF(12, 22, 48, 36), 5);
    drawFlame(painter, QRectF(25, 24, 22, 32));

    QFont name(QStringLiteral("URW Bookman"));
    name.setStyleHint(QFont::Serif);
    name.setPixelSize(30);
    name.setBold(true);
    name.setItalic(true);
    painter.setFont(name);
    // A translucent copy 2 pixels right and down, drawn first, is the shadow under the yellow
    // name.
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawText(QRectF(72, 10, 166, 40), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Miravo"));
    painter.setPen(Yellow);
    painter.drawText(QRectF(70, 8, 166, 40), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Miravo"));

    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(11);
    line.setBold(true);
    painter.setFont(line);
    painter.setPen(QColor(225, 240, 240));
    painter.drawText(QRectF(72, 46, 166, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("VKT  \u2022  GPL / Metano"));
    return image;
}

QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything below is in 256 units, so one drawing serves each size; at 48 the scale is
    // 0.1875.
    painter.scale(size / 256.0, size / 256.0);

    QRadialGradient background(QPointF(96, 72), 230);
    background.setColorAt(0, Teal.lighter(150));
    background.setColorAt(1, DeepTeal);
    painter.setPen(QPen(DeepTeal.darker(150), 4));
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(10, 10, 236, 236), 44, 44);

    // The flame (y 28 to 178) rises out of the chip (y 92 to 204); both are centred at x = 128.
    drawChip(painter, QRectF(44, 92, 168, 112), 7);
    drawFlame(painter, QRectF(98, 28, 60, 150));

    // The main window's arrow marker.
    QFont arrow(QStringLiteral("DejaVu Sans"));
    arrow.setPixelSize(70);
    arrow.setBold(true);
    painter.setFont(arrow);
    painter.setPen(Yellow);
    // The marker's box lies in the bottom-right corner, over the chip's lower edge.
    painter.drawText(QRectF(150, 150, 96, 90), Qt::AlignCenter, QString(QChar(0x21E8)));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    // The output folder is the first argument, or the current directory.
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = drawAbout().save(folder.filePath(QStringLiteral("about.png")));
    // ok comes last in each expression, so every image is saved even after an earlier save failed.
    ok = drawIcon(256).save(folder.filePath(QStringLiteral("miravo.png"))) && ok;
    ok = drawIcon(48).save(folder.filePath(QStringLiteral("miravo-48.png"))) && ok;
    // Exit status 1 when any of the three saves failed.
    return ok ? 0 : 1;
}
