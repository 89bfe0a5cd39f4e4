#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "data/DataEditStatusListener.h"
#include "data/LastSavedFileStatusListener.h"
#include "platform/DesktopWindows.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/DialogsInFront.h"
#include "ui/QueuedXEventDispatcher.h"

#include <optional>

// The program's one top-level window: always 720 pixels wide, 280 to 1400
// high. Keeps its title in step with the modified flag, remembers its bounds
// in the preferences, and turns its close button into a quit request.
class MainAppWindow : public juce::DocumentWindow,
                      public application::DataEditStatusListener,
                      public application::LastSavedFileStatusListener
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
    void askForPlace();
    void saveBounds();
    void rememberPlace();

    // Where the window last stood while shown and not maximised, in JUCE's
    // logical pixels: its frame's top left corner and the client area's
    // size. Until the window manager has shown it, the place asked for.
    juce::Rectangle<int> lastKnownBounds;
    // The place restored (its frame's corner), none where the window is
    // centred; and the client area's height.
    std::optional<juce::Point<int>> restoredCorner;
    int restoredHeight = 0;
    zarnet_ui::DefaultLookAndFeel lookAndFeel;
    platform::DesktopWindows desktopWindows;
    ui::DialogsInFront dialogsInFront { *this, desktopWindows };
    ui::QueuedXEventDispatcher queuedXEvents { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainAppWindow)
};
