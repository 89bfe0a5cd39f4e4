#include "ui/DialogsInFront.h"

#include "ui/ModalDialogState.h"

namespace ui
{
namespace
{
// A window that maps shows up a little after the flag goes up: the file
// chooser's process takes a moment to start.
constexpr int searchIntervalMilliseconds = 50;

platform::DesktopWindows::WindowId windowIdOf (const juce::Component& component)
{
    return static_cast<platform::DesktopWindows::WindowId> (reinterpret_cast<juce::pointer_sized_uint> (component.getWindowHandle()));
}
}

DialogsInFront::DialogsInFront (juce::Component& ownerToUse, const platform::DesktopWindows& windows)
    : owner (ownerToUse), desktopWindows (windows)
{
    ModalDialogState::getInstance()->addListener (this);
}

DialogsInFront::~DialogsInFront()
{
    if (auto* modalState = ModalDialogState::getInstanceWithoutCreating())
        modalState->removeListener (this);
}

void DialogsInFront::modalDialogStateChanged()
{
    // Told once for several changes: a dialog that follows another at once
    // (an alert after the file chooser) arrives with the flag still up.
    if (ModalDialogState::getInstance()->isModalDialogShowing())
    {
        startTimer (searchIntervalMilliseconds);
    }
    else
    {
        stopTimer();
        tied.clear();
    }
}

void DialogsInFront::timerCallback()
{
    if (tieNewWindows() || ! ModalDialogState::getInstance()->isModalDialogShowing())
        stopTimer();
}

bool DialogsInFront::tieNewWindows()
{
    const auto ownerId = windowIdOf (owner);

    if (ownerId == 0)
        return false;

    std::vector<platform::DesktopWindows::WindowId> candidates;
    auto& desktop = juce::Desktop::getInstance();

    for (int index = 0; index < desktop.getNumComponents(); ++index)
        if (auto* window = dynamic_cast<juce::TopLevelWindow*> (desktop.getComponent (index)))
            if (window != &owner && window->isCurrentlyModal (false))
                candidates.push_back (windowIdOf (*window));

    for (const auto window : desktopWindows.findWindowsOfChildProcesses())
        candidates.push_back (window);

    bool tiedOne = false;

    for (const auto window : candidates)
    {
        if (window != 0 && tied.insert (window).second)
        {
            desktopWindows.keepInFrontOf (window, ownerId);
            tiedOne = true;
        }
    }

    return tiedOne;
}
}
