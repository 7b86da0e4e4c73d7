#pragma once

#include <QImage>
#include <QString>

// The language pictures: a 36 x 36 picture per language column with the
// national flag (3:2) in the middle, on a magenta background that the
// program makes transparent (it takes the pixel at 0,0 as the mask colour).
namespace Flags {

constexpr int PictureSize = 36;
constexpr int FlagWidth = 36;
constexpr int FlagHeight = 24;
// Pure magenta appears in none of the flags.
constexpr QRgb BackgroundColour = 0xffff00ff;

// The picture of a language column ("Italiano", "English", "Espanol",
// "Francais", "Deutsch"); a null image for any other name.
QImage draw(const QString& languageColumn);

} // namespace Flags
