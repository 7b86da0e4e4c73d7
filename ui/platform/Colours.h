#pragma once

#include <QColor>

class QWidget;

// The classic system colours the windows were designed with, in one place.
namespace Platform {
namespace Colour {

const QColor Desktop(0x3A, 0x6E, 0xA5);
const QColor ActiveCaption(0x0A, 0x24, 0x6A);
const QColor InactiveCaption(0x80, 0x80, 0x80);
// Greyed text must stay readable on the light face it stands on.
const QColor InactiveCaptionText(0x9A, 0x9A, 0x9A);
const QColor ButtonFace(0xD4, 0xD0, 0xC8);
const QColor Light3D(0xE3, 0xE3, 0xE3);
const QColor InfoBackground(0xFF, 0xFF, 0xE1);
const QColor Window(0xFF, 0xFF, 0xFF);
const QColor WindowText(0x00, 0x00, 0x00);
const QColor HighlightText(0xFF, 0xFF, 0xFF);
const QColor Maroon(0x80, 0x00, 0x00);

} // namespace Colour

// The widget's text colour (WindowText and Text roles); nothing changes
// when it already has it, so no repaint is asked for.
void setTextColour(QWidget* widget, const QColor& colour);
// The widget's background (Window, or Base for an input control), filled.
void setBackgroundColour(QWidget* widget, const QColor& colour);

} // namespace Platform
