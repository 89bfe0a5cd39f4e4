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
    void placeFrame();
    // Where the frame is to stand (its top left corner) and the client
    // area's size there: the restored place, fitted in the work area.
    juce::Rectangle<int> placeFor (const platform::DesktopWindows::Placing& placing) const;
    void timerCallback() override;

    // The place last confirmed by the window manager: its frame's top left
    // corner and the client area's size.
    juce::Rectangle<int> lastKnownBounds;
    // Where the window is to open, as restored: its frame's top left corner
    // and the client area's height.
    juce::Rectangle<int> wantedPlace;
    // Until the window manager has framed and shown the window, and it stands
    // where it was asked to, the places it passes through are not the
    // window's; they are not kept. Settled on the window manager's answers,
    // however long it takes: checked on every move, and often while waiting,
    // then the timer only keeps JUCE's back buffer.
    bool placed = false;
    static constexpr int placingCheckInterval = 50;
    static constexpr int bufferKeepingInterval = 2000;
    // The window manager answers a request of ours, or one of JUCE's sent
    // before the window was framed, by moving the frame; a request is sent
    // again only then, and a few times at most: a window manager that keeps
    // its own place has the last word.
    static constexpr int maximumPlaceRequests = 5;
    int placeRequests = 0;
    std::optional<platform::DesktopWindows::Placing> placingAtRequest;
    // The window's place as last seen while it was being placed: what a
    // quit before the end of the placing stores is worked out from it.
    std::optional<platform::DesktopWindows::Placing> lastPlacingSeen;
    zarnet_ui::DefaultLookAndFeel lookAndFeel;
    platform::DesktopWindows desktopWindows;
    ui::DialogsInFront dialogsInFront { *this, desktopWindows };
    ui::QueuedXEventDispatcher queuedXEvents { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainAppWindow)
};
