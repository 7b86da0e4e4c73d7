#pragma once

class QKeyEvent;

// The keys of the small dialogs' fields, in one place.
namespace Platform {

// Enter and Down move the focus to the next control in the tab order, Up to
// the previous one, as Tab and Shift+Tab do. True when the key did so.
bool stepFieldFocus(const QKeyEvent* event);

// Enter on a focused, enabled push button presses it. True when it did.
bool pressFocusedButton(const QKeyEvent* event);

} // namespace Platform
