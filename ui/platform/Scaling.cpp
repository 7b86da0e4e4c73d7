/*
 * Scales windows designed for 800 by 600 to the screen they are on. scaleToScreen reads the
 * available area (or a test override), asks ScreenFit for a factor and passes it to scaleBy.
 * scaleBy records every control's font before changing any, scales the fonts set on widgets
 * themselves, then the geometries, then the window's size. Last it lets fitTexts widen any control
 * whose text still does not fit. All integer scaling goes through mulDiv, which rounds in 64 bits.
 */
#include "Scaling.h"

#include "TextFit.h"

#include <QStyle>

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace Platform {
namespace {

QSize& screenSizeOverride()
{
    // An empty size means the real screens are used.
    static QSize size;
    return size;
}

// A snapshot taken before scaling. ownFont records whether the font was set on the widget itself
// (WA_SetFont), because a widget that inherits its font changes when its parent's font is set.
struct ScaledWidget
{
    QWidget* widget;
    QFont font;
    bool ownFont;
};

// The window and every control in it, but no separate window it owns.
void collect(QWidget* widget, std::vector<ScaledWidget>& into)
{
    into.push_back({widget, widget->font(), widget->testAttribute(Qt::WA_SetFont)});
    const auto children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // Separate windows, such as owned dialogs, are skipped together with everything inside
        // them.
        if (!child->isWindow())
            collect(child, into);
    }
}

QFont scaledFont(QFont font, int numerator, int denominator)
{
    // Pixel-sized fonts are scaled in whole pixels and never go below 1; point-sized fonts are
    // scaled in fractional points; a font with neither size is returned unchanged. Example: 13 px
    // at 5/4 is 16.25, which rounds to 16.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, mulDiv(font.pixelSize(), numerator, denominator)));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * numerator / denominator);
    return font;
}

QSize scaledSize(const QSize& size, int numerator, int denominator)
{
    return QSize(mulDiv(size.width(), numerator, denominator),
                 mulDiv(size.height(), numerator, denominator));
}

void scaleGeometry(QWidget* control, int numerator, int denominator)
{
    const QRect old = control->geometry();
    const int left = mulDiv(old.left(), numerator, denominator);
    const int top = mulDiv(old.top(), numerator, denominator);
    // The edges are scaled rather than the width, so controls that share an edge still share it:
    // left 10 and width 15 at 3/2 give left 15, right edge 25 becomes 38 (37.5 rounded up), and
    // width 23.
    const int width = mulDiv(old.left() + old.width(), numerator, denominator) - left;
    const int height = mulDiv(old.top() + old.height(), numerator, denominator) - top;
    // A fixed width or height (a status bar panel) would bring a layout back
    // to the design size.
    if (control->minimumWidth() == control->maximumWidth())
        control->setFixedWidth(width);
    if (control->minimumHeight() == control->maximumHeight())
        control->setFixedHeight(height);
    control->setGeometry(left, top, width, height);
}

} // namespace

QRect availableScreenArea(const QWidget* window)
{
    // A test override wins and is placed at 0,0.
    if (!screenSizeOverride().isEmpty())
        return QRect(QPoint(0, 0), screenSizeOverride());
    const QScreen* screen =
        window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the design screen's size is assumed.
    return screen ? screen->availableGeometry()
                  : QRect(0, 0, DesignScreenWidth, DesignScreenHeight);
}

void setScreenSizeForTesting(const QSize& size)
{
    screenSizeOverride() = size;
}

void setScreenWidthForTesting(int width)
{
    // The height follows the design's 4:3 ratio, so 1024 gives 768. A width of 0 gives an empty
    // size, which clears the override.
    setScreenSizeForTesting(QSize(width, mulDiv(width, DesignScreenHeight, DesignScreenWidth)));
}

int mulDiv(int number, int numerator, int denominator)
{
    // A zero denominator yields -1 instead of dividing.
    if (denominator == 0)
        return -1;
    // The product is formed in 64 bits, so int times int cannot overflow there.
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = std::llabs(static_cast<long long>(denominator)) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    // The magnitude is rounded by adding half the divisor, and the sign is put back afterwards, so
    // halves round away from zero: mulDiv(5, 1, 2) is 3 and mulDiv(-5, 1, 2) is -3.
    const long long magnitude =
        (std::llabs(product) + half) / std::llabs(static_cast<long long>(denominator));
    return static_cast<int>(negative ? -magnitude : magnitude);
}

void scaleBy(QWidget* window, int numerator, int denominator)
{
    // Nothing happens for a null window, a factor that is not positive, or a factor of exactly one
    // (such as 2/2); fitTexts is skipped in those cases too.
    if (!window || denominator <= 0 || numerator <= 0 || numerator == denominator)
        return;
    std::vector<ScaledWidget> widgets;
    // Collected before any change, so every font and geometry is read at its design value.
    collect(window, widgets);

    // Fonts first, from the sizes before any change: a control that inherits
    // its font follows its parent and must not be scaled twice.
    for (const ScaledWidget& entry : widgets) {
        if (entry.widget == window || entry.ownFont)
            entry.widget->setFont(scaledFont(entry.font, numerator, denominator));
    }
    for (const ScaledWidget& entry : widgets) {
        // The window keeps its own position; only its controls move and resize.
        if (entry.widget != window)
            scaleGeometry(entry.widget, numerator, denominator);
    }
    const QSize size = scaledSize(window->size(), numerator, denominator);
    // A fixed-size window stays fixed, at the new size.
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(size);
    // A maximised or full-screen window has the size its window system gives
    // it: a resize would only be painted and then undone.
    else if (!(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        window->resize(size);
    // Fonts do not grow exactly by the factor: a text may need more still.
    fitTexts(window);
}

ScreenFit::Factor scaleToScreen(QWidget* window, int designHeight)
{
    const QRect available = availableScreenArea(window);
    const ScreenFit::Factor factor = ScreenFit::factorFor(available.width(), available.height(),
                                                          DesignScreenWidth, designHeight);
    // A factor of one leaves the window wholly untouched, and fitTexts is not run either.
    if (!factor.isOne())
        scaleBy(window, factor.numerator, factor.denominator);
    return factor;
}

int titleBarHeight(const QWidget* window)
{
    // The window's own style is asked, not the application's.
    return window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
}

void keepDesignCentred(QWidget* window, int designWidth, int* offset)
{
    // Integer halving: a window 1000 wide with a design 800 wide wants 100; a window narrower than
    // its design wants 0, never a negative shift.
    const int wanted = std::max(0, (window->width() - designWidth) / 2);
    // Only the difference from the previous shift is applied, so calling again on each resize does
    // not pile up shifts. *offset must hold the value this function stored last time.
    const int change = wanted - *offset;
    if (change == 0)
        return;
    // Only direct children move; nested controls move with their parents.
    const auto controls = window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls)
        if (!control->isWindow())
            control->move(control->x() + change, control->y());
    *offset = wanted;
}

} // namespace Platform
