#pragma once

#include <QChar>
#include <QFont>
#include <QString>

namespace Platform {

// The Unicode arrow drawn for a Wingdings arrow character:
// "ð" (0xF0) -> U+21E8, "ï" (0xEF) -> U+21E6, "è" (0xE8) -> U+2794,
// "à" (0xE0) -> U+27A1, "ç" (0xE7) and "ß" (0xDF) -> U+2190.
// Other characters come back unchanged.
QChar arrowFromWingdings(QChar wingdings);
// The whole text mapped character by character.
QString arrowTextFromWingdings(const QString& wingdings);

// The font that has all those arrows (DejaVu Sans), sized in pixels.
QFont arrowFont(int pixelSize, bool bold = false);

// "Bookman Old Style": URW Bookman where installed, else a serif font.
QString bookmanFamily();
QFont bookmanFont(int pixelSize, bool bold = false, bool italic = false);

} // namespace Platform
