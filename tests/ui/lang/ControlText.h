#pragma once

#include <QString>

#include <optional>

class QObject;

// The caption a translation block writes on a control: a label's or
// button's text, an action's text, a menu's or group's title, or the tab
// text of a page. Empty when the control is none of these.
std::optional<QString> captionText(QObject* control);
