/*
 * Routes the beep through a replaceable handler held in a function-local static; an empty handler
 * falls back to QApplication::beep.
 */
#include "Beep.h"

#include <QApplication>

namespace Platform {
namespace {
std::function<void()>& beepHandler()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

void beep()
{
    if (const auto& handler = beepHandler())
        handler();
    else
        QApplication::beep();
}

void setBeepHandler(std::function<void()> handler)
{
    beepHandler() = std::move(handler);
}

} // namespace Platform
