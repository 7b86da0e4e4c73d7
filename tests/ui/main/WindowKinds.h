#pragma once

#include "lang/TranslationBlock.h"

#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class EcuSession;
class QWidget;

// How a window comes up and reads the dictionary: the full-screen ones are
// maximised, and the window system gives them the whole available area.
struct WindowKind
{
    bool maximised;
    std::function<std::unique_ptr<QWidget>(QWidget* owner, EcuSession& session)> open;
    // The keys the window reads; null when it reads none.
    const TranslationTable* translations = nullptr;
    // The code of "Problemi col database multilingua (Codice n)." when its
    // translation fails; 0 when it tells nothing.
    int dictionaryCode = 0;
};

// Every window the program opens besides the main window, by a name for the
// tests' rows, each opened over owner on the session with content that shows
// all its parts.
const std::map<QString, WindowKind>& windowKinds();

// As the window system maximises a shown window: its frame fills the area.
void maximiseOn(QWidget& window, const QSize& screen);
