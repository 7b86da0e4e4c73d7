// Draws the start-up picture (splash.png, 374 x 238) of the program.
// Build and run by hand when the artwork changes:
//   g++ -std=c++17 -fPIC splash-painter.cpp $(pkg-config --cflags --libs Qt6Gui) -o
//   /tmp/splash-painter QT_QPA_PLATFORM=offscreen /tmp/splash-painter splash.png
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {
const QColor Teal(0, 98, 98);
const QColor DeepTeal(0, 60, 64);
const QColor Gold(238, 196, 40);

// The title is drawn twice: a translucent black copy 2 pixels right and down as its shadow, then
// white over it, centred across the whole 374-pixel width.
void drawTitle(QPainter& painter)
{
    QFont title(QStringLiteral("URW Bookman"));
    title.setPixelSize(46);
    title.setBold(true);
    title.setItalic(true);
    painter.setFont(title);
    const QRect area(0, 18, 374, 56);
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawText(area.translated(2, 2), Qt::AlignHCenter | Qt::AlignVCenter, "VKT Miravo");
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignVCenter, "VKT Miravo");

    QFont subtitle(QStringLiteral("URW Bookman"));
    subtitle.setPixelSize(13);
    subtitle.setItalic(true);
    painter.setFont(subtitle);
    painter.setPen(QColor(215, 238, 236));
    // The subtitle lies right under the title's area (y 18 to 74).
    painter.drawText(QRect(0, 74, 374, 18), Qt::AlignHCenter,
                     QString::fromUtf8("Iniezione sequenziale GPL \u2022 Metano"));
}

void drawCar(QPainter& painter)
{
    // A side view of a hatchback on the road.
    QPainterPath body;
    // The outline starts and ends at y 182, and closeSubpath draws the straight underside between
    // them.
    body.moveTo(86, 182);
    body.lineTo(84, 164);
    body.cubicTo(86, 154, 100, 150, 122, 147);
    body.lineTo(148, 128);
    body.cubicTo(158, 121, 172, 119, 196, 119);
    body.lineTo(236, 119);
    body.cubicTo(252, 119, 262, 124, 272, 136);
    body.lineTo(284, 150);
    body.cubicTo(294, 152, 300, 158, 300, 166);
    body.lineTo(300, 182);
    body.closeSubpath();
    // The gradient spans the body from its roof (y 119) to its underside (y 182).
    QLinearGradient paint(0, 119, 0, 182);
    paint.setColorAt(0, QColor(250, 250, 250));
    paint.setColorAt(1, QColor(176, 190, 196));
    painter.setPen(QPen(QColor(30, 40, 46), 2));
    painter.setBrush(paint);
    painter.drawPath(body);

    // Two closed subpaths filled at once, with an 8-pixel pillar (x 190 to 198) between them; the
    // body's dark pen still outlines them.
    QPainterPath windows;
    windows.moveTo(132, 147);
    windows.lineTo(154, 131);
    windows.cubicTo(160, 127, 170, 126, 190, 126);
    windows.lineTo(190, 147);
    windows.closeSubpath();
    windows.moveTo(198, 126);
    windows.lineTo(234, 126);
    windows.cubicTo(246, 126, 254, 131, 262, 140);
    windows.lineTo(268, 147);
    windows.lineTo(198, 147);
    windows.closeSubpath();
    painter.setBrush(QColor(70, 110, 130));
    painter.drawPath(windows);

    for (int x : {126, 260}) {
        painter.setBrush(QColor(28, 28, 30));
        // Wheels are centred on the underside line and drawn after the body, so they hide that
        // part of it; radius 17 puts their bottom at y 199, on the road's edge.
        painter.drawEllipse(QPointF(x, 182), 17, 17);
        painter.setBrush(QColor(190, 196, 200));
        painter.drawEllipse(QPointF(x, 182), 8, 8);
    }
    // The gas filler cap, in the kit's colour.
    painter.setBrush(Gold);
    painter.drawEllipse(QPointF(276, 156), 4.5, 4.5);
}

void drawInjector(QPainter& painter)
{
    // A stylised injector rail with four nozzles and a gas drop.
    painter.setPen(QPen(Gold, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(30, 118), QPointF(62, 118));
    for (int i = 0; i < 4; ++i) {
        // Nozzles fall at x 32, 41.5, 51 and 60.5, each 12 pixels long.
        const double x = 32 + i * 9.5;
        painter.drawLine(QPointF(x, 118), QPointF(x, 130));
    }
    QPainterPath drop;
    drop.moveTo(46, 86);
    drop.cubicTo(40, 98, 36, 103, 36, 108);
    // The lower half of an ellipse from x 36 to 56, bottoming at y 116, where the gradient ends.
    drop.arcTo(QRectF(36, 98, 20, 18), 180, 180);
    drop.cubicTo(56, 103, 52, 98, 46, 86);
    QLinearGradient flame(0, 86, 0, 116);
    flame.setColorAt(0, QColor(120, 200, 255));
    flame.setColorAt(1, QColor(20, 110, 220));
    // The pen is cleared only after the rail, so the drop has no outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(flame);
    painter.drawPath(drop);
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    // No alpha channel, as the sky gradient fills every pixel.
    QImage image(374, 238, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, 238);
    sky.setColorAt(0, DeepTeal);
    sky.setColorAt(0.55, Teal);
    sky.setColorAt(1, QColor(150, 200, 196));
    painter.fillRect(image.rect(), sky);
    // A white glow fading out over 170 pixels, centred near the car's middle.
    QRadialGradient glow(QPointF(187, 150), 170);
    glow.setColorAt(0, QColor(255, 255, 255, 70));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(image.rect(), glow);

    // The road.
    painter.fillRect(QRect(0, 199, 374, 39), QColor(52, 58, 62));
    painter.setPen(QPen(QColor(240, 240, 240), 3, Qt::DashLine));
    painter.drawLine(0, 220, 374, 220);
    painter.setPen(QPen(Gold, 2));
    painter.drawLine(0, 199, 374, 199);

    drawTitle(painter);
    drawInjector(painter);
    // Drawn after the road, so the tyres cover its gold edge where they meet it.
    drawCar(painter);

    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(9);
    painter.setFont(small);
    painter.setPen(QColor(230, 230, 230));
    // A 368-wide box leaves a 6-pixel right margin.
    painter.drawText(QRect(0, 224, 368, 12), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("VKT srl"));
    // Painting ends before the image is saved.
    painter.end();
    // The path is the first argument, else splash.png in the current directory; exit status 1 when
    // saving fails.
    return image.save(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("splash.png"))
               ? 0
               : 1;
}
