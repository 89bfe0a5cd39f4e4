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

bool operator== (const platform::DesktopWindows::Area& a, const platform::DesktopWindows::Area& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool operator== (const platform::DesktopWindows::Placing& a, const platform::DesktopWindows::Placing& b)
{
    return a.frame == b.frame && a.client == b.client;
}

platform::DesktopWindows::WindowId windowIdOf (const juce::Component& window)
{
    return static_cast<platform::DesktopWindows::WindowId> (reinterpret_cast<juce::pointer_sized_uint> (window.getWindowHandle()));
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
    startTimer (placingCheckInterval);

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
        lastKnownBounds = getBounds();
    }

    wantedPlace = lastKnownBounds;
}

void MainAppWindow::saveBounds()
{
    // A quit before the window manager has answered our placing stores the
    // place the window was being put at, as the next start puts it: not the
    // one the window manager chose for it meanwhile, and not the place as
    // restored, before the frame was known.
    if (! placed && lastPlacingSeen)
        lastKnownBounds = placeFor (*lastPlacingSeen);

    auto* preferences = zarnet_preferences::PreferencesData::getInstance();
    preferences->setInt ("MainWindowPositionX", lastKnownBounds.getX());
    preferences->setInt ("MainWindowPositionY", lastKnownBounds.getY());
    preferences->setInt ("MainWindowWidth", lastKnownBounds.getWidth());
    preferences->setInt ("MainWindowHeight", lastKnownBounds.getHeight());
}

void MainAppWindow::rememberBounds()
{
    // Kept as the place of the window manager's frame: a new window's
    // frame goes where it is asked to be, so the client area kept would
    // creep by the frame's size on every start. Taken from the X server:
    // JUCE's idea of the bounds is read at every event, also halfway through
    // the framing (the frame's corner before it is placed).
    //
    // Maximised, the window keeps the place it had before, which is where
    // it opens next time.
    //
    // With no window manager on the display nothing frames or moves the
    // window: it stands where it was put.
    if (! desktopWindows.hasWindowManager())
    {
        lastKnownBounds = getBounds();
        return;
    }

    if (! placed)
    {
        placeFrame();
        return;
    }

    const auto windowId = windowIdOf (*this);

    if (windowId == 0 || desktopWindows.isMaximised (windowId))
        return;

    if (const auto placing = desktopWindows.findPlacing (windowId))
        lastKnownBounds = { placing->frame.x, placing->frame.y, placing->client.width, placing->client.height };
}

juce::Rectangle<int> MainAppWindow::placeFor (const platform::DesktopWindows::Placing& placing) const
{
    // Fitted at the widest the frame gets: JUCE's size hints take the
    // frame's sides off the window's width, but JUCE asks for the whole
    // width now and then, and a request that widens a window at the
    // screen's edge makes some window managers (openbox) push it back onto
    // the screen, a few pixels on every start.
    const auto sides = placing.frame.width - placing.client.width;
    const auto topAndBottom = placing.frame.height - placing.client.height;
    const juce::Rectangle<int> wanted (wantedPlace.getX(), wantedPlace.getY(), windowWidth + sides,
                                       wantedPlace.getHeight() + topAndBottom);
    const auto target = fitInto (wanted, workAreaFor (wanted));
    return { target.getX(), target.getY(), placing.client.width, target.getHeight() - topAndBottom };
}

void MainAppWindow::placeFrame()
{
    // The window manager places a new window as it likes when it misses
    // the place asked for (JUCE rewrites the size hints without it at every
    // event), and may frame it late. Once it has shown the window, the frame
    // is put where the window was restored to, within the work area, or the
    // title bar or the bottom edge would be out of reach.
    const auto windowId = windowIdOf (*this);
    const auto placing = windowId != 0 && isShowing() ? desktopWindows.findPlacing (windowId) : std::nullopt;

    if (! placing)
        return;

    lastPlacingSeen = placing;
    const auto target = placeFor (*placing);
    const auto standsThere = placing->frame.x == target.getX() && placing->frame.y == target.getY()
                          && placing->client.height == target.getHeight();

    if (! standsThere && placingAtRequest && *placingAtRequest == *placing)
        return; // not answered yet

    // JUCE moves the window to the bounds it last read when it paints
    // without a back buffer (its first paint), and reads them only at the
    // window manager's events: until JUCE has them where the window stands,
    // such a move would take the window back to a place it passed through.
    if (standsThere && getBounds().getPosition() != juce::Point<int> (placing->client.x, placing->client.y))
        return;

    if (standsThere || placeRequests == maximumPlaceRequests)
    {
        placed = true;
        lastKnownBounds = { placing->frame.x, placing->frame.y, placing->client.width, placing->client.height };
        startTimer (bufferKeepingInterval);
        return;
    }

    ++placeRequests;
    placingAtRequest = placing;
    desktopWindows.place (windowId, target.getX(), target.getY(), placing->client.width, target.getHeight());
}

void MainAppWindow::timerCallback()
{
    // JUCE's Linux peer drops its back buffer after three idle seconds, and
    // the paint that makes a new one moves the window to the place last
    // read from the window manager. Coming back from minimised, that is
    // where the restore animation began (a corner of the screen), not where
    // the window stands. Painting one pixel now and then keeps the buffer.
    repaint (0, 0, 1, 1);

    if (! placed)
        placeFrame();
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
