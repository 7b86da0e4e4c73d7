#pragma once

#include "lang/TranslationBlock.h"

#include <QStringList>

class QWidget;

// The columns of a list window: each header's dictionary key and the
// design text it keeps when the dictionary gives none.
struct HeaderColumn
{
    const char* key;
    const char* designText;
};
constexpr int HeaderLength = 30;

// Runs the window's translation block (file management error code) with
// the headers' design texts kept beside the other kept texts in kept, and
// gives the headers in the user's language.
QStringList translateWithHeaders(QWidget* window, const TranslationTable& table,
                                 const HeaderColumn* columns, int count, KeptTexts* kept);
