/*
 * Creates a label or push button that is parented, named and placed in one call; the parent owns
 * each returned widget.
 */
#include "Controls.h"

#include <QLabel>
#include <QPushButton>

namespace Platform {

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

QPushButton* makePushButton(QWidget* parent, const char* name, const QString& text,
                            const QRect& geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    // A button that is not auto-default does not become the default when it takes the focus, so
    // Enter is left to the fields.
    button->setAutoDefault(false);
    return button;
}

} // namespace Platform
