/*
 * Maps Wingdings arrow characters to Unicode arrows, and builds the fonts that draw those arrows
 * and the Bookman-style serif text, each sized in pixels. The serif family is resolved once and
 * then reused by every bookmanFont call.
 */
#include "Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace Platform {

QChar arrowFromWingdings(QChar wingdings)
{
    switch (wingdings.unicode()) {
    case 0xF0: // ð: right arrow, outlined
        return QChar(0x21E8);
    case 0xEF: // ï: left arrow, outlined
        return QChar(0x21E6);
    case 0xE8: // è: heavy right arrow
        return QChar(0x2794);
    case 0xE0: // à: right arrow
        return QChar(0x27A1);
    case 0xE7: // ç: heavy left arrow
    case 0xDF: // ß: left arrow
        // Two Wingdings characters share this arrow, so the mapping cannot be reversed.
        return QChar(0x2190);
    default:
        return wingdings;
    }
}

QString arrowTextFromWingdings(const QString& wingdings)
{
    QString text = wingdings;
    // Each character is mapped on its own, so the text keeps its length and the positions of its
    // characters.
    for (QChar& character : text)
        character = arrowFromWingdings(character);
    return text;
}

QFont arrowFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // The style hint lets font matching fall back to some sans serif where DejaVu Sans is missing.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QString bookmanFamily()
{
    // The lambda runs once per process and the result is cached. The first installed family in the
    // list wins; with none installed, the family that font matching really resolves for DejaVu
    // Serif or the generic serif is returned, so the name always refers to a font that exists.
    static const QString family = [] {
        for (const char* name : {"URW Bookman", "URW Bookman L", "Bookman Old Style"}) {
            if (QFontDatabase::hasFamily(QString::fromLatin1(name)))
                return QString::fromLatin1(name);
        }
        QFont serif;
        serif.setStyleHint(QFont::Serif);
        serif.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
        return QFontInfo(serif).family();
    }();
    return family;
}

QFont bookmanFont(int pixelSize, bool bold, bool italic)
{
    QFont font(bookmanFamily());
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace Platform
