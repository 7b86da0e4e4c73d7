#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QWidget;

// How a window comes up: the full-screen ones are maximised, and the window
// system gives them the whole available area.
struct WindowKind
{
    bool maximised;
    std::function<std::unique_ptr<QWidget>(QWidget* owner)> open;
};

// Every window the program opens besides the main window, by a name for the
// tests' rows, each opened over owner with content that shows all its parts.
const std::map<QString, WindowKind>& windowKinds();

// As the window system maximises a shown window: its frame fills the area.
void maximiseOn(QWidget& window, const QSize& screen);
