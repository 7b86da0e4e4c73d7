#pragma once

// Numbers as windows show them: the core's general format with the system
// separator, reached as part of the platform.
#include "GeneralFormat.h"

namespace Platform {
using NumberFormat::decimalSeparator;
using NumberFormat::formatGeneral;
using NumberFormat::parseNumber;
} // namespace Platform
