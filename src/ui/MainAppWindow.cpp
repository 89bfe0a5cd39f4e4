#include "ui/MainAppWindow.h"

#include "PeltoBinaryData.h"
#include "application/ApplicationMenuManager.h"
#include "data/DataEditStatus.h"
#include "data/LastSavedFileStatus.h"
#include "preferences/PreferencesData.h"
#include "resources/CWQVResource.h"
#include "ui/MainComponent.h"
#include "ui/ModalDialogState.h"
#include "ui/PlaceRequest.h"
#include "ui/TooltipWindowManager.h"

namespace
{
juce::String getApplicationName()
{
    auto* application = juce::JUCEApplicationBase::getInstance();
    return application != nullptr ? application->getApplicationName() : juce::String();
}

// The band where the title bar of a window with these bounds stands: the
// window manager's above the top edge, or the window's own top.
juce::Rectangle<int> titleBarBand (juce::Rectangle<int> bounds)
{
    constexpr int bandHeight = 24;
    return { bounds.getX(), bounds.getY() - bandHeight, bounds.getWidth(), 2 * bandHeight };
}

bool titleBarIsOnADisplay (juce::Rectangle<int> bounds)
{
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.totalArea.intersects (titleBarBand (bounds)))
            return true;

    return false;
}

platform::DesktopWindows::WindowId windowIdOf (const juce::Component& window)
{
    return static_cast<platform::DesktopWindows::WindowId> (reinterpret_cast<juce::pointer_sized_uint> (window.getWindowHandle()));
}

const juce::Displays::Display* displayFor (juce::Rectangle<int> logicalBounds)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();

    if (const auto* display = displays.getDisplayForRect (logicalBounds))
        return display;

    return displays.getPrimaryDisplay();
}

int toDevicePixels (int logical, double scale)
{
    return juce::roundToInt (logical * scale);
}

int toLogicalPixels (int device, double scale)
{
    return juce::roundToInt (device / scale);
}
}

MainAppWindow::MainAppWindow()
    : juce::DocumentWindow (getApplicationName(), juce::Colour (0xFF111111), juce::DocumentWindow::allButtons, false)
{
    setLookAndFeel (&lookAndFeel);
    setContentOwned (std::make_unique<MainComponent>().release(), true);
    restoreBounds();

    auto* menuManager = zarnet_menu::ApplicationMenuManager::getInstance();
    setMenuBar (menuManager, 20);
    addKeyListener (menuManager->getCommandManager().getKeyMappings());

    updateTitle();

    // Set up before it goes on the desktop: JUCE makes a new X window for a
    // window already there when its title bar or resizability changes, and
    // maps it even while hidden, so the window would flash up and be placed
    // by the window manager once per change.
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    addToDesktop();
    askForPlace();
    setVisible (true);

    setIcon (juce::ImageCache::getFromMemory (PeltoBinaryData::WindowIcon_png, PeltoBinaryData::WindowIcon_pngSize));

    zarnet_ui::TooltipWindowManager::getInstance()->createTooltipWindow();

    application::DataEditStatus::getInstance()->addListener (this);
    application::LastSavedFileStatus::getInstance()->addListener (this);
}

MainAppWindow::~MainAppWindow()
{
    saveBounds();

    application::LastSavedFileStatus::getInstance()->removeListener (this);
    application::DataEditStatus::getInstance()->removeListener (this);

    zarnet_ui::TooltipWindowManager::getInstance()->deleteTooltipWindow();

    if (auto* menuManager = zarnet_menu::ApplicationMenuManager::getInstanceWithoutCreating())
        removeKeyListener (menuManager->getCommandManager().getKeyMappings());

    // No child may outlive the look-and-feel it draws with.
    setMenuBar (nullptr);
    clearContentComponent();
    setLookAndFeel (nullptr);
}

void MainAppWindow::restoreBounds()
{
    const auto* preferences = zarnet_preferences::PreferencesData::getInstance();
    const auto x = preferences->getInt ("MainWindowPositionX", -1);
    const auto y = preferences->getInt ("MainWindowPositionY", -1);
    restoredHeight = juce::jlimit (minimumHeight, maximumHeight, preferences->getInt ("MainWindowHeight", getHeight()));

    setResizeLimits (windowWidth, minimumHeight, windowWidth, maximumHeight);

    // A position left of or above the main screen (or none stored) centres
    // the window instead, and so does one whose title bar would be on no
    // display (a monitor was unplugged): out of reach otherwise. Fitted into
    // the work area once the frame is known (askForPlace).
    const juce::Rectangle<int> stored (x, y, windowWidth, restoredHeight);

    if (x >= 0 && y >= 0 && titleBarIsOnADisplay (stored))
    {
        restoredCorner = stored.getPosition();
        setBounds (stored);
    }
    else
    {
        centreWithSize (windowWidth, restoredHeight);
    }

    lastKnownBounds = getBounds();
}

void MainAppWindow::askForPlace()
{
    // Asked for once, before the window shows, in device pixels as the
    // window manager counts them: the frame's corner where it stood at the
    // last quit, the whole frame within the work area of its display. From
    // then on the window manager and the user have the last word. JUCE's
    // own first request for the new window has reached the X server before
    // this one, on the program's own connection: JUCE reads the window's
    // frame right after making it, which waits for the server's answer.
    const auto windowId = windowIdOf (*this);
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displayFor (getBounds());

    if (windowId == 0 || display == nullptr)
        return;

    const auto scale = display->scale;
    const auto frame = desktopWindows.requestFrameExtents (windowId);
    const auto extents = frame.value_or (platform::DesktopWindows::Extents {});
    const auto workArea = displays.logicalToPhysical (display->userArea, display);

    // Centred in logical pixels, so that the place stored comes back
    // unchanged at any scale.
    const auto frameHeight = juce::jmin (toDevicePixels (restoredHeight, scale) + extents.top + extents.bottom, workArea.getHeight());
    const auto corner = restoredCorner.value_or (display->userArea.getCentre()
                                                 - juce::Point<int> (windowWidth, toLogicalPixels (frameHeight, scale)) / 2);
    const auto deviceCorner = displays.logicalToPhysical (corner, display);

    const auto request = ui::PlaceRequest::fit (ui::PlaceRequest::Corner { deviceCorner.x, deviceCorner.y },
                                                toDevicePixels (windowWidth, scale), toDevicePixels (restoredHeight, scale),
                                                toDevicePixels (minimumHeight, scale) - extents.top - extents.bottom, frame,
                                                { workArea.getX(), workArea.getY(), workArea.getWidth(), workArea.getHeight() },
                                                juce::jmax (1, juce::roundToInt (scale)));
    desktopWindows.askPlace (windowId, request.client, request.gravity);

    const auto frameCorner = displays.physicalToLogical (juce::Point<int> (request.frame.x, request.frame.y), display);
    lastKnownBounds = { frameCorner.x, frameCorner.y, toLogicalPixels (request.client.width, scale),
                        toLogicalPixels (request.client.height, scale) };
}

void MainAppWindow::saveBounds()
{
    rememberPlace();

    auto* preferences = zarnet_preferences::PreferencesData::getInstance();
    preferences->setInt ("MainWindowPositionX", lastKnownBounds.getX());
    preferences->setInt ("MainWindowPositionY", lastKnownBounds.getY());
    preferences->setInt ("MainWindowWidth", lastKnownBounds.getWidth());
    preferences->setInt ("MainWindowHeight", lastKnownBounds.getHeight());
}

void MainAppWindow::rememberPlace()
{
    // Read from the X server: JUCE's idea of the bounds lags behind the
    // window manager's. Kept as the frame's corner, which is what the next
    // start asks for. Maximised, or not shown (minimised, or not yet framed),
    // the window keeps the place it had before, which is where it opens
    // next time.
    const auto windowId = windowIdOf (*this);

    if (windowId == 0 || desktopWindows.isMaximised (windowId))
        return;

    const auto placing = desktopWindows.findPlacing (windowId);

    if (! placing)
        return;

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Point<int> deviceCorner (placing->frame.x, placing->frame.y);
    const auto* display = displays.getDisplayForPoint (deviceCorner, true);

    if (display == nullptr)
        display = displays.getPrimaryDisplay();

    if (display == nullptr)
        return;

    const auto corner = displays.physicalToLogical (deviceCorner, display);
    lastKnownBounds = { corner.x, corner.y, toLogicalPixels (placing->client.width, display->scale),
                        toLogicalPixels (placing->client.height, display->scale) };
}

void MainAppWindow::resized()
{
    juce::DocumentWindow::resized();
    rememberPlace();
}

void MainAppWindow::moved()
{
    juce::DocumentWindow::moved();
    rememberPlace();
}

void MainAppWindow::closeButtonPressed()
{
    // The window manager delivers its close also while a dialog is up; the
    // dialog is answered first.
    if (ui::ModalDialogState::getInstance()->isModalDialogShowing())
        return;

    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->systemRequestedQuit();
}

void MainAppWindow::dataEditStatusChanged()
{
    updateTitle();
}

void MainAppWindow::lastSavedFileStatusChanged()
{
    updateTitle();
}

void MainAppWindow::updateTitle()
{
    auto name = getLocalizedText ("CommonUntitledFileName");
    const auto lastSavedFile = application::LastSavedFileStatus::getInstance()->getLastSavedFile();

    if (lastSavedFile.isNotEmpty())
        name = lastSavedFile.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);

    auto title = getLocalizedText ("CommonApplicationName") + " - " + name;

    if (application::DataEditStatus::getInstance()->isEdited())
        title += getLocalizedText ("CommonWindowTitleModified");

    setName (title);
}
