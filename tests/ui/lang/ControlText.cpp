/*
 * Returns the caption of a label, button, action, menu, group box or tab page, so tests can
 * compare it; any other control, or null, gives no value.
 */
#include "ControlText.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

std::optional<QString> captionText(QObject* control)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* action = qobject_cast<QAction*>(control))
        return action->text();
    if (auto* menu = qobject_cast<QMenu*>(control))
        return menu->title();
    if (auto* group = qobject_cast<QGroupBox*>(control))
        return group->title();
    // Labels, menus and group boxes are widgets too, so this case must come last; a tab page sits
    // in the tab widget's inner stack, hence the walk up to the first QTabWidget ancestor.
    if (auto* page = qobject_cast<QWidget*>(control))
        for (QWidget* parent = page->parentWidget(); parent; parent = parent->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(parent))
                return tabs->tabText(tabs->indexOf(page));
    return std::nullopt;
}
