#include "ui/MainAppWindow.h"

#include "PeltoBinaryData.h"
#include "application/ApplicationMenuManager.h"
#include "data/DataEditStatus.h"
#include "data/LastSavedFileStatus.h"
#include "preferences/PreferencesData.h"
#include "resources/CWQVResource.h"
#include "ui/MainComponent.h"
#include "ui/ModalDialogState.h"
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

// The work area (the screen less the desktop's panels) of the display that
// holds most of the bounds.
juce::Rectangle<int> workAreaFor (juce::Rectangle<int> bounds)
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (bounds))
        return display->userArea;

    return bounds;
}

// Moved into the area, and shortened first when taller than it; never
// below the window's least height.
juce::Rectangle<int> fitInto (juce::Rectangle<int> bounds, juce::Rectangle<int> area)
{
    const auto height = juce::jmax (MainAppWindow::minimumHeight, juce::jmin (bounds.getHeight(), area.getHeight()));
    const auto x = juce::jmax (area.getX(), juce::jmin (bounds.getX(), area.getRight() - bounds.getWidth()));
    const auto y = juce::jmax (area.getY(), juce::jmin (bounds.getY(), area.getBottom() - height));
    return { x, y, bounds.getWidth(), height };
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
    setVisible (true);
    startTimer (frameCheckInterval);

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
    const auto height = juce::jlimit (minimumHeight, maximumHeight,
                                      preferences->getInt ("MainWindowHeight", getHeight()));

    setResizeLimits (windowWidth, minimumHeight, windowWidth, maximumHeight);

    // A position left of or above the main screen (or none stored) centres
    // the window instead, and so does one whose title bar would be on no
    // display (a monitor was unplugged): out of reach otherwise. Either way
    // the window opens within a display's work area; the window manager's
    // frame is not known yet and is fitted in once it shows.
    const juce::Rectangle<int> stored (x, y, windowWidth, height);

    if (x >= 0 && y >= 0 && titleBarIsOnADisplay (stored))
    {
        const auto fitted = fitInto (stored, workAreaFor (stored));
        setBounds (fitted);
        lastKnownBounds = fitted;
    }
    else
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        const auto area = display != nullptr ? display->userArea : juce::Rectangle<int> (windowWidth, height);
        centreWithSize (windowWidth, fitInto (stored, area).getHeight());
    }
}

void MainAppWindow::saveBounds()
{
    auto* preferences = zarnet_preferences::PreferencesData::getInstance();
    preferences->setInt ("MainWindowPositionX", lastKnownBounds.getX());
    preferences->setInt ("MainWindowPositionY", lastKnownBounds.getY());
    preferences->setInt ("MainWindowWidth", lastKnownBounds.getWidth());
    preferences->setInt ("MainWindowHeight", lastKnownBounds.getHeight());
}

void MainAppWindow::rememberBounds()
{
    // Kept as the place of the window manager's frame: a new window's
    // frame goes where it is asked to be (its size is not known before the
    // window shows), so the client area kept would creep by the frame's size
    // on every start.
    //
    // Maximised, the window keeps the place it had before, which is where
    // it opens next time.
    const auto windowId = reinterpret_cast<juce::pointer_sized_uint> (getWindowHandle());

    if (windowId != 0 && desktopWindows.isMaximised (static_cast<platform::DesktopWindows::WindowId> (windowId)))
        return;

    lastKnownBounds = getBounds();

    if (auto* peer = getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            lastKnownBounds.translate (-frame->getLeft(), -frame->getTop());
}

void MainAppWindow::keepFrameOnScreen()
{
    // While the new window shows, the window manager frames and places it,
    // and may place it once more after a request of ours. Until that is
    // over, the frame too is kept within the work area, or the title bar or
    // the bottom edge would be out of reach. Asked of the X server: JUCE's
    // idea of the bounds lags behind the window manager's, and a request
    // through JUCE for the bounds it believes the window has is never sent.
    if (++frameChecks >= maximumFrameChecks)
    {
        frameChecked = true;
        startTimer (bufferKeepingInterval);
    }

    const auto windowId = static_cast<platform::DesktopWindows::WindowId> (reinterpret_cast<juce::pointer_sized_uint> (getWindowHandle()));
    const auto placing = windowId != 0 && isShowing() ? desktopWindows.findPlacing (windowId) : std::nullopt;

    if (! placing)
        return;

    // Only down the screen: across, the window was placed before it showed,
    // and its frame's width settles only after this (JUCE's size hints take
    // a border's width off the client area).
    const juce::Rectangle<int> framed (placing->frame.x, placing->frame.y, placing->frame.width, placing->frame.height);
    const auto fitted = fitInto (framed, workAreaFor (framed)).withX (framed.getX());

    if (fitted != framed)
        desktopWindows.place (windowId, fitted.getX(), fitted.getY(), placing->client.width,
                              placing->client.height - (framed.getHeight() - fitted.getHeight()));
}

void MainAppWindow::timerCallback()
{
    // JUCE's Linux peer drops its back buffer after three idle seconds, and
    // the paint that makes a new one moves the window to the place last
    // read from the window manager. Coming back from minimised, that is
    // where the restore animation began (a corner of the screen), not where
    // the window stands. Painting one pixel now and then keeps the buffer.
    repaint (0, 0, 1, 1);

    if (! frameChecked)
        keepFrameOnScreen();
}

void MainAppWindow::resized()
{
    juce::DocumentWindow::resized();
    rememberBounds();
}

void MainAppWindow::moved()
{
    juce::DocumentWindow::moved();
    rememberBounds();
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
