// Built only by the test of the include roots: the live view's folder may
// not see the editors, so this must not compile.
#include "editors/RowEditor.h"
#include "lang/Messages.h"
