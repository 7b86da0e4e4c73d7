/*
 * Paints a label's text elided in the middle to the contents width, keeps the whole text as the
 * tooltip, and lowers the minimum width so layouts can shrink it.
 */
#include "ElidingLabel.h"

#include <QPainter>
#include <QStyle>

namespace Platform {

namespace {
// Enough to tell that something is there.
constexpr int LeastCharacters = 4;
} // namespace

void ElidingLabel::setText(const QString& text)
{
    QLabel::setText(text);
    setToolTip(text);
}

QSize ElidingLabel::minimumSizeHint() const
{
    QSize least = QLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    // The minimum is the smaller of QLabel's own and four average characters plus both margins and
    // both frame sides, so a short text keeps its own smaller minimum.
    least.setWidth(std::min(least.width(), fontMetrics().averageCharWidth() * LeastCharacters +
                                               margins.left() + margins.right() +
                                               2 * frameWidth()));
    return least;
}

void ElidingLabel::paintEvent(QPaintEvent* event)
{
    // QFrame draws only the frame; the text is drawn here in place of QLabel's painting, elided to
    // the contents rectangle.
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

} // namespace Platform
