/*
 * Measures texts with Qt alone: a caption with its mnemonic ampersands resolved, the widest line
 * of a multi-line text, and a window title's width against the label room Qt's title bar style
 * leaves it. The functions share no state and can be called in any order.
 */
#include "TextMeasure.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>

#include <algorithm>

namespace TextMeasure {

QString readable(const QString& caption)
{
    QString shown;
    for (int at = 0; at < caption.size(); ++at) {
        // A lone "&" is dropped, a trailing one too; "&&" keeps the second "&" by stepping past
        // it, so "Save && &Quit" reads "Save & Quit".
        if (caption[at] != QLatin1Char('&'))
            shown += caption[at];
        else if (at + 1 < caption.size() && caption[at + 1] == QLatin1Char('&'))
            shown += caption[++at];
    }
    return shown;
}

int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    int start = 0;
    // The <= bound also measures the empty piece after a final newline; an empty text is one empty
    // line and gives 0.
    while (start <= text.size()) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, end - start)));
        start = end + 1;
    }
    return widest;
}

int titleNeeded(const QWidget& window)
{
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(window.windowTitle());
}

int titleRoom(const QWidget& window)
{
    QStyleOptionTitleBar option;
    option.initFrom(&window);
    option.text = window.windowTitle();
    option.titleBarFlags = window.windowFlags();
    option.titleBarState = uint(window.windowState());
    const int height = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &window);
    // The rect spans the whole frame width at the style's title bar height, so the label room is
    // what icon and buttons leave of it.
    option.rect = QRect(0, 0, window.frameGeometry().width(), height);
    return window.style()
        ->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, &window)
        .width();
}

} // namespace TextMeasure
