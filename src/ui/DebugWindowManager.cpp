/*
 * Holds at most one DebugWindow. Closing only schedules an async update, and handleAsyncUpdate
 * deletes the window outside the close-button callback.
 */
#include "ui/DebugWindowManager.h"

#include "ui/DebugWindow.h"

namespace zarnet_debug
{
DebugWindowManager::DebugWindowManager() = default;

DebugWindowManager::~DebugWindowManager() = default;

void DebugWindowManager::openDebugWindow()
{
    if (debugWindow == nullptr)
        debugWindow = std::make_unique<DebugWindow>();
}

void DebugWindowManager::closeDebugWindow()
{
    triggerAsyncUpdate();
}

void DebugWindowManager::handleAsyncUpdate()
{
    debugWindow.reset();
}
}
