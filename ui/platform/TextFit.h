#pragma once

class QFontMetrics;
class QString;
class QWidget;

namespace Platform {

// Widens the controls of window whose text needs more room than their
// design gave them (a longer translation, a font that grew more than the
// scale): labels, buttons, check boxes and lists get their text's width,
// growing away from the side their text is aligned to and staying inside
// what holds them; the window gets room for its title beside the window
// system's buttons. Controls that fit are left as they are. Word-wrapped
// labels and controls in layouts are the layouts' business.
void fitTexts(QWidget* window);

// The advance of the widest line of a plain text.
int widestLineWidth(const QFontMetrics& metrics, const QString& text);
// A caption as it reads: "&&" is one "&", a lone "&" marks the mnemonic.
QString withoutMnemonic(QString text);

// The width a window's frame needs to show its whole title.
int titleWidth(const QWidget* window);

} // namespace Platform
