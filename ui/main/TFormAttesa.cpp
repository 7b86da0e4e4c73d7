/*
 * Builds the progress window for a whole-configuration read, with a small animated picture inside
 * it. The constructor connects the session's readProgress signal to OnProgress, which moves the
 * bar and the percentage line while the read runs. Each update then calls paintNow. paintNow
 * handles non-input events until the window is exposed, so the repaint lands even though the read
 * blocks the event loop. setMessage shrinks the top line's font until the text fits,
 * markIncomplete drops the completion text and stops the animation, and closeEvent lets through
 * only the close made by closeByOwner.
 */
#include "TFormAttesa.h"

#include "EcuSession.h"
#include "platform/DialogFrame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {
constexpr int ClientWidth = 400;
constexpr int ClientHeight = 92;
// Frames in one turn of the magnifying glass: at 60 ms a frame, a full sweep takes 16 × 60 = 960
// ms.
constexpr int AnimationFrames = 16;
constexpr int MessagePixels = 15;
constexpr int SmallestMessagePixels = 11;
constexpr int AnimationIntervalMs = 60;

QFont pixelFont(int pixels, bool bold = false)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
} // namespace

FindFileAnimation::FindFileAnimation(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("Animate1"));
    m_timer->setInterval(AnimationIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &FindFileAnimation::advance);
}

void FindFileAnimation::setActive(bool active)
{
    if (active)
        m_timer->start();
    else
        m_timer->stop();
}

bool FindFileAnimation::isActive() const
{
    return m_timer->isActive();
}

void FindFileAnimation::advance()
{
    // Wraps from 15 back to 0, so the angle in paintEvent always stays within one turn.
    m_frame = (m_frame + 1) % AnimationFrames;
    update();
}

void FindFileAnimation::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect().adjusted(2, 2, -2, -2);

    // Two sheets of paper, the front one with lines of text.
    const QRectF back(area.left() + 6, area.top() + 2, area.width() * 0.55, area.height() * 0.72);
    const QRectF front = back.translated(6, 6);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(QColor(235, 235, 235));
    painter.drawRect(back);
    painter.setBrush(Qt::white);
    painter.drawRect(front);
    painter.setPen(QPen(QColor(120, 120, 160), 1));
    for (int line = 1; line <= 5; ++line) {
        // Five rules placed at 1/6.5 to 5/6.5 of the sheet's height leave a margin below the last
        // one.
        const double y = front.top() + line * front.height() / 6.5;
        painter.drawLine(QPointF(front.left() + 4, y), QPointF(front.right() - 4, y));
    }

    // The magnifying glass travels round an ellipse over the front sheet.
    const double angle = 2.0 * M_PI * m_frame / AnimationFrames;
    // Frame 0 puts the glass right of centre, since cos 0 = 1. Frame 4 is a quarter turn, which
    // puts it below centre because y grows downward.
    const QPointF centre(front.center().x() + std::cos(angle) * front.width() * 0.3,
                         front.center().y() + std::sin(angle) * front.height() * 0.22);
    const double radius = area.width() * 0.16;
    painter.setPen(QPen(QColor(60, 40, 20), 3, Qt::SolidLine, Qt::RoundCap));
    const QPointF handle = centre + QPointF(radius * 0.75, radius * 0.75);
    painter.drawLine(handle, handle + QPointF(radius * 0.9, radius * 0.9));
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    painter.setBrush(QColor(170, 210, 255, 140));
    painter.drawEllipse(centre, radius, radius);
}

TFormAttesa::TFormAttesa(QWidget* owner, EcuSession& session) : QDialog(owner)
{
    // Told at once, while the read goes on: the bar moves during the read.
    connect(&session, &EcuSession::readProgress, this,
            [this](int value, bool advance) { OnProgress(value, advance ? 1 : 0); });
    // Its owner closes it when the reading is done: no close button.
    Platform::setDialogFrameFlags(*this, false);
    setObjectName(QStringLiteral("FormAttesa"));
    setWindowTitle(QStringLiteral("Finestra di attesa"));
    setFixedSize(ClientWidth, ClientHeight);
    setModal(false);

    Animate1 = new FindFileAnimation(this);
    Animate1->setGeometry(12, 30, 50, 56);
    Animate1->setActive(true);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(pixelFont(MessagePixels));
    QPalette black = Label1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(black);
    Label1->setGeometry(4, 6, ClientWidth - 8, 22);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(72, 38, ClientWidth - 72 - 12, 18);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setFont(pixelFont(11));
    Label2->setGeometry(72, 62, ClientWidth - 72 - 12, 18);

    Platform::centreOnScreen(this);
}

void TFormAttesa::OnProgress(int wParam, int lParam)
{
    // With the bar at 40, OnProgress(25, 1) gives 65 and OnProgress(25, 0) gives 25.
    // OnProgress(70, 1) gives 110, which is clamped to 100.
    const int position = lParam != 0 ? ProgressBar1->value() + wParam : wParam;
    ProgressBar1->setValue(std::clamp(position, 0, 100));
    // Reads the value back from the bar, so the text shows the clamped number, e.g. "65% "
    // followed by CompletedText.
    Label2->setText(QString::number(ProgressBar1->value()) + QStringLiteral("% ") + CompletedText);
    paintNow();
}

void TFormAttesa::markIncomplete()
{
    CompletedText.clear();
    Label2->clear();
    Animate1->setActive(false);
    paintNow();
}

void TFormAttesa::paintNow()
{
    // Shown just before a blocking read: until the window system has mapped
    // the window, a repaint draws nothing and it stays blank for the whole
    // read. Let it map first (the user's input stays queued), then paint.
    const QDeadlineTimer deadline(ExposeWaitMilliseconds);
    // Stops as soon as the window is exposed, hidden or without a native window, or once
    // ExposeWaitMilliseconds have passed. Each pass handles events for at most 20 ms.
    while (isVisible() && windowHandle() && !windowHandle()->isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    repaint();
}

void TFormAttesa::setMessage(const QString& text)
{
    QFont font = Label1->font();
    font.setPixelSize(MessagePixels);
    // Steps down one pixel at a time from 15, to no lower than 11; at 11 the text is set even if
    // it still overflows.
    while (font.pixelSize() > SmallestMessagePixels &&
           QFontMetrics(font).horizontalAdvance(text) > Label1->contentsRect().width())
        font.setPixelSize(font.pixelSize() - 1);
    Label1->setFont(font);
    Label1->setText(text);
}

void TFormAttesa::closeByOwner()
{
    // Set only around close(), so closeEvent accepts this one close. It is cleared again whether
    // or not the close went through.
    m_closingByOwner = true;
    Animate1->setActive(false);
    close();
    m_closingByOwner = false;
}

void TFormAttesa::closeEvent(QCloseEvent* event)
{
    if (m_closingByOwner)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TFormAttesa::keyPressEvent(QKeyEvent* event)
{
    // Esc would reject the dialog: the reading cannot be abandoned.
    if (event->key() == Qt::Key_Escape)
        event->accept();
    else
        QDialog::keyPressEvent(event);
}
