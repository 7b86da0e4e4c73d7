/*
 * Sets a widget's text and background colours through its palette, and skips setPalette when
 * nothing would change.
 */
#include "Colours.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace Platform {

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    // Both roles must already match; otherwise both are written, since labels paint with
    // WindowText and input fields with Text.
    if (palette.color(QPalette::WindowText) == colour && palette.color(QPalette::Text) == colour)
        return;
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void setBackgroundColour(QWidget* widget, const QColor& colour)
{
    // Input controls paint their field with Base, other widgets with Window.
    const bool input = qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                       qobject_cast<QAbstractSpinBox*>(widget);
    const QPalette::ColorRole role = input ? QPalette::Base : QPalette::Window;
    QPalette palette = widget->palette();
    // autoFillBackground is part of the check, because a Window colour is not painted unless
    // filling is on.
    if (palette.color(role) == colour && widget->autoFillBackground())
        return;
    palette.setColor(role, colour);
    // Disabled input fields keep the colour as well, instead of the style's disabled base.
    if (input)
        palette.setColor(QPalette::Disabled, role, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace Platform
