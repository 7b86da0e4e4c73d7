#pragma once

#include <QString>

class QFontMetrics;
class QWidget;

// How much room texts take, measured with Qt alone: the tests check the
// program's text fitting against these, so a fault in its own measuring
// helpers cannot pass unseen.
namespace TextMeasure {

// A caption as it reads: "&&" shows one "&", a lone "&" marks the next
// letter and shows nothing.
QString readable(const QString& caption);
// The advance of the widest line of a plain text.
int widestLine(const QFontMetrics& metrics, const QString& text);
// The width of window's title in the bold font window systems draw titles in.
int titleNeeded(const QWidget& window);
// The room Qt's own title bar leaves the title at window's frame width,
// beside the icon and the buttons the window's flags ask for.
int titleRoom(const QWidget& window);

} // namespace TextMeasure
