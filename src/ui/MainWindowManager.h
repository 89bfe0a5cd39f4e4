#pragma once

#include <juce_events/juce_events.h>

#include "data/Singleton.h"
#include "ui/DefaultLookAndFeel.h"

#include <memory>

class MainAppWindow;

namespace zarnet_ui
{
// Opens the main window at start-up together with the MIDI ports, and closes
// both at shutdown.
class MainWindowManager : public Singleton<MainWindowManager>,
                          public juce::DeletedAtShutdown
{
public:
    MainWindowManager();
    ~MainWindowManager() override;

    void openMainWindow();
    // Closes the ports and deletes the window, which stores its bounds.
    void closeMainWindow();

    MainAppWindow* getMainWindow() const { return mainWindow.get(); }

private:
    std::unique_ptr<MainAppWindow> mainWindow;
    DefaultLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (MainWindowManager)
};

// Leaves JUCE's own default look-and-feel to any desktop component still
// alive at the end of shutdown.
void resetDesktopLookAndFeel();
}
