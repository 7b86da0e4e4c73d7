// An editor that stays within its layers.
#include "lang/Messages.h"
#include "platform/Platform.h"
