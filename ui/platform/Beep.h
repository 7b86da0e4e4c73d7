#pragma once

#include <functional>

namespace Platform {

// The system beep: a refused key or value.
void beep();

// Tests: when set, the handler is called in place of the real beep.
void setBeepHandler(std::function<void()> handler);

} // namespace Platform
