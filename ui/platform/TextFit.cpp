/*
 * Widens controls and windows whose text does not fit. fitTexts walks every descendant of the
 * window twice. The first pass finds, for hand-placed lists that share a parent and an x position,
 * the widest need in that column. The second pass widens each control of the same window that
 * needs more than its width, either through its layout's minimum width or by moving its own
 * geometry inside its parent. Last, a top-level window that is neither maximised nor full screen
 * is widened for its title.
 */
#include "TextFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <algorithm>

namespace Platform {

namespace {

// A title shares its bar with the window's icon and buttons.
constexpr int TitleBarReserve = 120;
// Room an icon of a push button takes beside its text.
constexpr int IconGap = 4;

// The width a control needs for its text; 0 when it has none to fit.
int neededWidth(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        // Word-wrapped and rich-text labels return 0, since their width is not one line's advance.
        if (label->text().isEmpty() || label->wordWrap() || Qt::mightBeRichText(label->text()))
            return 0;
        const QMargins frame = label->contentsMargins();
        // A plain label needs its widest line plus its contents margins, margin() on both sides,
        // and its indent; a negative indent counts as 0.
        return widestLineWidth(label->fontMetrics(), label->text()) + frame.left() + frame.right() +
               2 * label->margin() + std::max(0, label->indent());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        // The mnemonic "&" is stripped first because it is not drawn; tool buttons are not fitted.
        const QString text = withoutMnemonic(button->text());
        if (text.isEmpty() || qobject_cast<const QToolButton*>(button))
            return 0;
        // Push buttons need the text, the style's button margin, and the icon's width plus IconGap
        // when an icon is set.
        if (qobject_cast<const QPushButton*>(button))
            return widestLineWidth(button->fontMetrics(), text) +
                   button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                   (button->icon().isNull() ? 0 : button->iconSize().width() + IconGap);
        // A check box or radio button: its mark, the spacing and the text.
        return button->sizeHint().width();
    }
    if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        // The style gives the edit field's share of the current width, and the rest (frame and
        // arrow) is added to the widest item: width 120, field 96 and widest item 110 need 134.
        const int field =
            list->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
                .width();
        int widest = 0;
        for (int item = 0; item < list->count(); ++item)
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->itemText(item)));
        // An empty list, or one whose items are all empty, needs nothing.
        return widest == 0 ? 0 : widest + list->width() - field;
    }
    return 0;
}

Qt::Alignment horizontalAlignment(const QWidget* widget)
{
    Qt::Alignment alignment = Qt::AlignLeft;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        alignment = label->alignment();
    // Mapped through the layout direction, so AlignLeft in a right-to-left layout becomes right;
    // only the horizontal bits are kept.
    return QStyle::visualAlignment(widget->layoutDirection(), alignment) & Qt::AlignHorizontal_Mask;
}

bool inLayout(const QWidget* widget)
{
    const QLayout* layout = widget->parentWidget() ? widget->parentWidget()->layout() : nullptr;
    // Only widgets held directly by the parent's layout count as in a layout.
    return layout && layout->indexOf(const_cast<QWidget*>(widget)) >= 0;
}

// A list placed by hand: it shares its width with the lists under it.
bool standsInColumn(const QWidget* widget)
{
    return qobject_cast<const QComboBox*>(widget) && !inLayout(widget);
}

// Grows widget to width, away from its text's side, and back inside its
// parent when it would stick out.
void widen(QWidget* widget, int width)
{
    if (inLayout(widget)) {
        // The minimum width makes the layout give the room, where a geometry set by hand would be
        // overridden by the layout.
        widget->setMinimumWidth(width);
        return;
    }
    QRect area = widget->geometry();
    const int extra = width - area.width();
    const Qt::Alignment alignment = horizontalAlignment(widget);
    // Right-aligned text grows leftwards, centred text by half on each side, and anything else
    // rightwards: a right-aligned width of 80 made 100 moves its left edge 20 to the left.
    if (alignment & Qt::AlignRight)
        area.setLeft(area.left() - extra);
    else if (alignment & Qt::AlignHCenter)
        area.setLeft(area.left() - extra / 2);
    area.setWidth(width);
    const int parentWidth = widget->parentWidget()->width();
    // Clamped into the parent, right edge first and then left edge, so a widget wider than its
    // parent ends up at x 0.
    if (area.right() >= parentWidth)
        area.moveRight(parentWidth - 1);
    if (area.left() < 0)
        area.moveLeft(0);
    // Qt clamps a geometry to the minimum and maximum widths, so a fixed width is raised before
    // setGeometry.
    if (widget->minimumWidth() == widget->maximumWidth())
        widget->setFixedWidth(width);
    widget->setGeometry(area);
}

void fitTitle(QWidget* window)
{
    // Untitled and frameless windows have no title bar to fit.
    if (window->windowTitle().isEmpty() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    const int frameExtra = window->frameGeometry().width() - window->width();
    const int width = titleWidth(window) - frameExtra;
    const bool fixedWidth = window->minimumWidth() == window->maximumWidth();
    // Nothing happens when the window is wide enough, or when a resizable window's maximum width
    // is below what the title needs.
    if (window->width() >= width || (!fixedWidth && window->maximumWidth() < width))
        return;
    if (fixedWidth)
        window->setFixedWidth(width);
    else
        window->resize(width, window->height());
}

} // namespace

int widestLineWidth(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    // Lines split only on "\n"; an empty text gives 0.
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

QString withoutMnemonic(QString text)
{
    // "&&" is parked as "\x01" so that a lone "&" can be removed without touching it: "Save &&
    // &Exit" reads "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

int titleWidth(const QWidget* window)
{
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    // An estimate: the title's advance in the bold application font, plus TitleBarReserve for the
    // icon and buttons.
    return QFontMetrics(titleFont).horizontalAdvance(window->windowTitle()) + TitleBarReserve;
}

void fitTexts(QWidget* window)
{
    if (!window)
        return;
    // Every descendant at any depth, owned windows' controls included; the second pass skips
    // those.
    const auto widgets = window->findChildren<QWidget*>();
    // Lists one under another keep one right edge: a column of them takes
    // the width its widest item needs.
    QHash<QPair<QWidget*, int>, int> columnWidths;
    for (QWidget* widget : widgets) {
        if (standsInColumn(widget)) {
            // Keyed by parent and x, so lists at the same x in one parent form one column.
            int& column = columnWidths[{widget->parentWidget(), widget->x()}];
            column = std::max(column, neededWidth(widget));
        }
    }
    for (QWidget* widget : widgets) {
        // Controls of separate windows owned by this one are skipped; comparing window() also lets
        // a widget that is not a window be passed in.
        if (widget->window() != window->window())
            continue;
        const int needed = standsInColumn(widget)
                               ? columnWidths.value({widget->parentWidget(), widget->x()})
                               : neededWidth(widget);
        // Only growth: a control already wide enough is never shrunk.
        if (needed > widget->width())
            widen(widget, needed);
    }
    if (window->isWindow() && !window->isMaximized() && !window->isFullScreen())
        fitTitle(window);
}

} // namespace Platform
