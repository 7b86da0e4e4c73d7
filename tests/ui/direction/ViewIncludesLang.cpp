// The same folder's allowed includes: they compile with the view's include
// roots alone, so a failure of the other file is the direction's.
#include "lang/Messages.h"
#include "platform/Platform.h"
#include "view/TFormVisualizza.h"
