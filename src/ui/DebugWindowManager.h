#pragma once

#include <juce_events/juce_events.h>

#include "data/Singleton.h"

#include <memory>

namespace zarnet_debug
{
class DebugWindow;

// Owns the one debug window while it is open.
class DebugWindowManager : public Singleton<DebugWindowManager>,
                           public juce::DeletedAtShutdown,
                           public juce::AsyncUpdater
{
public:
    DebugWindowManager();
    ~DebugWindowManager() override;

    // Opens the window unless it is already open.
    void openDebugWindow();

    // Deletes the window on a later turn of the message loop.
    void closeDebugWindow();

    DebugWindow* getDebugWindow() const { return debugWindow.get(); }

    void handleAsyncUpdate() override;

private:
    std::unique_ptr<DebugWindow> debugWindow;

    JUCE_DECLARE_NON_COPYABLE (DebugWindowManager)
};
}
