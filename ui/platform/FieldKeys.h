#pragma once

class QKeyEvent;

namespace Platform {

// Enter on the main keyboard or on the keypad.
bool isEnterKey(const QKeyEvent* event);

// For fields that take digits only: a key that types any other character
// is refused with the system beep, and the function returns true so that
// the caller drops the key. Keys that type nothing (arrows, Home, Delete),
// commands (Backspace, Enter, Esc, Tab) and shortcuts (Ctrl, Alt or Meta
// held) pass.
bool refuseNonDigit(const QKeyEvent* event);

} // namespace Platform
