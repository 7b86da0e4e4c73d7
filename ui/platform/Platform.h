#pragma once

// Everything a window needs from the platform, in one include.
#include "Beep.h"
#include "Colours.h"
#include "DialogFrame.h"
#include "DialogKeys.h"
#include "FileDialogs.h"
#include "Fonts.h"
#include "KeyPreview.h"
#include "MessageBox.h"
#include "Modal.h"
#include "NumberFormat.h"
#include "Scaling.h"
#include "Tag.h"
#include "WaitCursor.h"
#include "WindowMessages.h"
