#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

namespace Platform {

// Returns true when the form consumed the key; the control then never sees it.
using KeyPreviewHandler = std::function<bool(QKeyEvent* event)>;

// The form sees every key press before the focused control does: an event
// filter goes on the form and on every child widget, also on children added
// later. Each key press reaches the handler once (only where it is first
// delivered: the focus widget, or the form when nothing inside has focus).
// The filter is owned by the form.
void installKeyPreview(QWidget* form, KeyPreviewHandler handler);

} // namespace Platform
