#pragma once

class QKeyEvent;
class QString;

// The keys of the small dialogs' fields, in one place.
namespace Platform {

// Enter on the main keyboard or on the keypad.
bool isEnterKey(const QKeyEvent* event);

// Enter and Down move the focus to the next control in the tab order, Up to
// the previous one, as Tab and Shift+Tab do. True when the key did so.
bool stepFieldFocus(const QKeyEvent* event);

// Enter on a focused, enabled push button presses it. True when it did.
bool pressFocusedButton(const QKeyEvent* event);

// A key that types a printable character: not a command (Backspace, Enter,
// Esc, Tab), not a key that types nothing, not a shortcut (Ctrl, Alt or
// Meta held).
bool typesCharacter(const QKeyEvent* event);

// The text is made of the digits 0 to 9 only (true for an empty text).
bool isDigits(const QString& text);

// For fields that take digits only: a key that types any other character
// is refused with the system beep, and the function returns true so that
// the caller drops the key. Keys that type nothing (arrows, Home, Delete),
// commands (Backspace, Enter, Esc, Tab) and shortcuts (Ctrl, Alt or Meta
// held) pass.
bool refuseNonDigit(const QKeyEvent* event);

} // namespace Platform
