#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "data/DataEditStatusListener.h"
#include "data/LastSavedFileStatusListener.h"
#include "platform/DesktopWindows.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/DialogsInFront.h"
#include "ui/QueuedXEventDispatcher.h"

// The program's one top-level window: always 720 pixels wide, 280 to 1400
// high. Keeps its title in step with the modified flag, remembers its bounds
// in the preferences, and turns its close button into a quit request.
class MainAppWindow : public juce::DocumentWindow,
                      public application::DataEditStatusListener,
                      public application::LastSavedFileStatusListener,
                      private juce::Timer
{
public:
    static constexpr int windowWidth = 720;
    static constexpr int minimumHeight = 280;
    static constexpr int maximumHeight = 1400;

    MainAppWindow();
    ~MainAppWindow() override;

    void resized() override;
    void moved() override;
    void closeButtonPressed() override;

    void dataEditStatusChanged() override;
    void lastSavedFileStatusChanged() override;

    void updateTitle();

private:
    void restoreBounds();
    void saveBounds();
    void rememberBounds();
    void keepFrameOnScreen();
    void timerCallback() override;

    juce::Rectangle<int> lastKnownBounds;
    // Checked often for the first two seconds, while the window manager
    // frames and places the new window; then the timer only keeps JUCE's
    // back buffer.
    static constexpr int frameCheckInterval = 50;
    static constexpr int maximumFrameChecks = 40;
    static constexpr int bufferKeepingInterval = 2000;
    int frameChecks = 0;
    bool frameChecked = false;
    zarnet_ui::DefaultLookAndFeel lookAndFeel;
    platform::DesktopWindows desktopWindows;
    ui::DialogsInFront dialogsInFront { *this, desktopWindows };
    ui::QueuedXEventDispatcher queuedXEvents { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainAppWindow)
};
