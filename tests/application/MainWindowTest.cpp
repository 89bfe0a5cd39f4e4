/*
 * Drives the running application's main window and checks several things about it. These are its
 * title as edits are made and undone, the bounds restored from stored preferences and clamped to
 * the screen, the fixed width and the height limits, the bounds written back on quit, the header
 * and tab layout, and the tooltip window's lifetime. Preferences are written through storeBounds
 * before startApplication, because the window is placed as the application starts. TopLevelMaps
 * watches the X server on its own connection to check that the window is mapped once.
 */
#include "ApplicationFixture.h"

#include "data/ApplicationUndoManager.h"
#include "data/UserSlotDataAction.h"
#include "gui_support/GuiTestSupport.h"
#include "support/MessageLoop.h"
#include "ui/HeaderComponent.h"
#include "ui/MainAppWindow.h"
#include "ui/MainComponent.h"
#include "ui/MainWindowManager.h"
#include "ui/SelectedTabStatus.h"
#include "ui/TooltipWindowManager.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace
{
using pelto_app_test::ApplicationFixture;

// Counts, on a connection of its own, the windows one client maps at the top
// level of the X server that the tests share. On a bare server (no window
// manager) every map of a top-level window reaches the root window.
class TopLevelMaps
{
public:
    // If connecting fails, watching stays false, and the test using it asserts on isWatching
    // instead of counting nothing.
    TopLevelMaps() : connection (xcb_connect (nullptr, nullptr), xcb_disconnect)
    {
        if (xcb_connection_has_error (connection.get()) != 0)
            return;

        const auto* setup = xcb_get_setup (connection.get());
        // X resource ids carry the owning client's base in the bits outside resource_id_mask, so
        // two ids masked with this compare equal only when one client made both windows.
        clientMask = ~setup->resource_id_mask;
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // Substructure notify on the root window delivers a MapNotify for every child of the root,
        // that is every top-level window, whichever connection made it.
        xcb_change_window_attributes (connection.get(), xcb_setup_roots_iterator (setup).data->root, XCB_CW_EVENT_MASK, &events);
        // A round trip: the server watches before anything is mapped.
        std::free (xcb_get_input_focus_reply (connection.get(), xcb_get_input_focus (connection.get()), nullptr));
        watching = true;
    }

    bool isWatching() const { return watching; }

    // The maps of the client that made the window, up to and including the
    // window's own; the message loop runs meanwhile.
    int countMapsUpTo (xcb_window_t window)
    {
        int maps = 0;
        bool windowMapped = false;

        pelto_test::pumpMessagesUntil ([&]
        {
            while (auto* event = xcb_poll_for_event (connection.get()))
            {
                // The top bit marks an event sent with SendEvent; clearing it lets such copies
                // match as well.
                if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY)
                {
                    const auto* map = reinterpret_cast<const xcb_map_notify_event_t*> (event);

                    // Override-redirect windows, such as menus and tooltips, are skipped, so only
                    // the client's ordinary top-level windows are counted.
                    if (! map->override_redirect && (map->window & clientMask) == (window & clientMask))
                    {
                        ++maps;
                        windowMapped = windowMapped || map->window == window;
                    }
                }

                std::free (event);
            }

            // The pump stops once the window itself has been mapped, so maps made after it are not
            // counted.
            return windowMapped;
        });

        // A result of -1 means the pump ended without the window ever being mapped, so a missing
        // map cannot pass as a count of 1.
        return windowMapped ? maps : -1;
    }

private:
    // Owns the connection, and xcb_disconnect closes it when the object goes, even when connecting
    // failed.
    std::unique_ptr<xcb_connection_t, void (*) (xcb_connection_t*)> connection;
    uint32_t clientMask = 0;
    bool watching = false;
};

class MainWindowTest : public ApplicationFixture
{
protected:
    // The jassert only checks in debug builds; the tests call this after startApplication, when
    // the manager holds a window.
    static MainAppWindow& window()
    {
        auto* mainWindow = zarnet_ui::MainWindowManager::getInstance()->getMainWindow();
        jassert (mainWindow != nullptr);
        return *mainWindow;
    }

    static MainComponent& mainComponent()
    {
        auto* content = dynamic_cast<MainComponent*> (window().getContentComponent());
        jassert (content != nullptr);
        return *content;
    }

    static juce::String title() { return window().getName(); }

    // Reads the key from the preferences file on disk, so it sees only what the application has
    // written, for example after shutDownApplication. A missing key gives nullopt, which compares
    // unequal to any int.
    std::optional<int> storedInt (const char* key) const
    {
        if (const auto value = pelto_app_test::readStoredValue (preferencesFile(), key))
            return value->getIntValue();

        return std::nullopt;
    }

    // Each value becomes a child element named by its key with a Value attribute; the tests call
    // this before startApplication so the window starts from these bounds.
    void storeBounds (int x, int y, int width, int height)
    {
        storePreferences ([=] (juce::XmlElement& root)
        {
            root.createNewChildElement ("MainWindowPositionX")->setAttribute ("Value", x);
            root.createNewChildElement ("MainWindowPositionY")->setAttribute ("Value", y);
            root.createNewChildElement ("MainWindowWidth")->setAttribute ("Value", width);
            root.createNewChildElement ("MainWindowHeight")->setAttribute ("Value", height);
        });
    }
};

TEST_F (MainWindowTest, TitleShowsUnsentChangesUntilTheyAreUndone)
{
    // The expected titles are the English text, so the test is skipped when the message table is
    // in Japanese.
    if (! pelto_gui_test::useMessageTableLanguage (false))
        GTEST_SKIP() << "the message table is loaded in Japanese";

    startApplication();
    ASSERT_TRUE (waitForStartupToFinish());
    EXPECT_EQ (title(), "Pelto digital Vazuzeded - Untitled");

    auto* undoManager = application::ApplicationUndoManager::getInstance();
    undoManager->beginNewTransaction ("Clear");
    // perform takes ownership of the raw pointer released here.
    ASSERT_TRUE (undoManager->perform (std::make_unique<zarnet_action::ClearUserOscDataAction> (0).release()));
    EXPECT_EQ (title(), "Pelto digital Vazuzeded - Untitled") << "the title follows the notification, not the edit";

    // The title changes only once the queued change notification is delivered, so pending messages
    // are dispatched before each check.
    pelto_test::dispatchPendingMessages();
    EXPECT_EQ (title(), "Pelto digital Vazuzeded - Untitled*");

    ASSERT_TRUE (undoManager->undo());
    pelto_test::dispatchPendingMessages();
    EXPECT_EQ (title(), "Pelto digital Vazuzeded - Untitled");
}

// One restore case: the values written to the preferences, and what the window should show, by
// position or by centring, and by height.
struct StoredBounds
{
    const char* name;
    int x, y, width, height;
    std::optional<juce::Point<int>> expectedPosition; // none: centred
    int expectedHeight;
};

// Lets gtest print a case by its name in test names and failure output instead of its raw bytes.
void PrintTo (const StoredBounds& bounds, std::ostream* os)
{
    *os << bounds.name;
}

class MainWindowBoundsTest : public MainWindowTest,
                             public ::testing::WithParamInterface<StoredBounds>
{
};

TEST_P (MainWindowBoundsTest, RestoresTheStoredBoundsWithinTheLimits)
{
    const auto& stored = GetParam();
    storeBounds (stored.x, stored.y, stored.width, stored.height);

    startApplication();

    // The width must be 720 whatever was stored. A centred window may be one pixel off, because an
    // integer centre rounds.
    const auto placed = [&stored] (juce::Rectangle<int> bounds)
    {
        return bounds.getWidth() == 720 && bounds.getHeight() == stored.expectedHeight
            && (stored.expectedPosition ? bounds.getPosition() == *stored.expectedPosition
                                        : bounds.getCentre().getDistanceFrom (window().getParentMonitorArea().getCentre()) <= 1);
    };

    // The place is asked of the X server before the window shows; JUCE
    // learns it from the server's answer.
    pelto_test::pumpMessagesUntil ([&] { return placed (window().getBounds()); });
    // The pump may stop without the bounds ever matching, so the condition is checked once more
    // and the actual bounds are printed.
    EXPECT_TRUE (placed (window().getBounds())) << window().getBounds().toString();
}

// A corner near an edge is pulled back in by the window's size: TitleBarAtTheRightEdge stores x
// 1270, and 1280 - 720 gives 560, while TitleBarAtTheBottomEdge stores y 1010, and 1024 - 600
// gives 424. A corner off the display, such as x 1290, y 1060, y -1 or x -300, centres the window
// instead. Heights are kept between 280 and the display's 1024, so the 2000-high case also moves
// up to y 0.
INSTANTIATE_TEST_SUITE_P (Stored, MainWindowBoundsTest,
                          // The display is 1280 x 1024, all of it work area; with no
                          // window manager there is no frame.
                          ::testing::Values (StoredBounds { "Placed", 40, 50, 720, 600, juce::Point<int> (40, 50), 600 },
                                             StoredBounds { "TooHigh", 40, 50, 720, 2000, juce::Point<int> (40, 0), 1024 },
                                             StoredBounds { "TooLow", 40, 50, 720, 100, juce::Point<int> (40, 50), 280 },
                                             StoredBounds { "LimitsKept", 0, 0, 720, 280, juce::Point<int> (0, 0), 280 },
                                             StoredBounds { "WidthIgnored", 40, 50, 1000, 600, juce::Point<int> (40, 50), 600 },
                                             StoredBounds { "LeftOfTheScreen", -300, 50, 720, 600, std::nullopt, 600 },
                                             StoredBounds { "AboveTheScreen", 40, -1, 720, 600, std::nullopt, 600 },
                                             StoredBounds { "OnAnUnpluggedMonitor", 3000, 2000, 720, 600, std::nullopt, 600 },
                                             StoredBounds { "RightOfTheScreen", 1290, 100, 720, 600, std::nullopt, 600 },
                                             StoredBounds { "BelowTheScreen", 40, 1060, 720, 600, std::nullopt, 600 },
                                             StoredBounds { "TitleBarAtTheRightEdge", 1270, 100, 720, 600, juce::Point<int> (560, 100), 600 },
                                             StoredBounds { "TitleBarAtTheBottomEdge", 40, 1010, 720, 600, juce::Point<int> (40, 424), 600 },
                                             StoredBounds { "ReachingPastTheCorner", 1200, 900, 720, 600, juce::Point<int> (560, 424), 600 },
                                             StoredBounds { "TallWithoutAPlace", -1, -1, 720, 1400, std::nullopt, 1024 }),
                          [] (const auto& info) { return std::string (info.param.name); });

// With no bounds stored beforehand, the window is centred on its monitor and is tall enough for
// the content plus the menu bar.
TEST_F (MainWindowTest, FirstStartCentresAWindowThatFitsItsContent)
{
    startApplication();
    const auto bounds = window().getBounds();

    EXPECT_EQ (bounds.getWidth(), 720);
    EXPECT_GE (bounds.getHeight(), 590 + 20) << "the content and the menu bar";
    EXPECT_LE (bounds.getCentre().getDistanceFrom (window().getParentMonitorArea().getCentre()), 1) << bounds.toString();
}

// A window shown, destroyed and made anew flashes, is placed twice by the
// window manager, and leaves whoever found the first one (a script, an
// accessibility tool) holding a window that is gone.
TEST_F (MainWindowTest, TheWindowIsMappedOnce)
{
    // Made before the application starts, so that the very first map is seen.
    TopLevelMaps maps;
    ASSERT_TRUE (maps.isWatching());

    startApplication();
    // On X11, a JUCE window's native handle is the X window id carried in a pointer.
    const auto windowId = static_cast<xcb_window_t> (reinterpret_cast<juce::pointer_sized_uint> (window().getWindowHandle()));

    EXPECT_EQ (maps.countMapsUpTo (windowId), 1);
}

TEST_F (MainWindowTest, OnlyTheHeightCanChange)
{
    startApplication();

    // Whatever size is asked for, the width stays 720 and the height is clamped between 280 and
    // 1400: 2000 becomes 1400 and 50 becomes 280.
    window().setBoundsConstrained ({ 10, 20, 1000, 2000 });
    EXPECT_EQ (window().getBounds().getWidth(), 720);
    EXPECT_EQ (window().getBounds().getHeight(), 1400);

    window().setBoundsConstrained ({ 10, 20, 300, 50 });
    EXPECT_EQ (window().getBounds().getWidth(), 720);
    EXPECT_EQ (window().getBounds().getHeight(), 280);
}

TEST_F (MainWindowTest, QuitStoresTheLastBounds)
{
    startApplication();
    ASSERT_TRUE (waitForStartupToFinish());

    // Bounds set after startup are the ones shutDownApplication is expected to write out.
    window().setBounds (30, 40, 720, 500);
    shutDownApplication();

    EXPECT_EQ (storedInt ("MainWindowPositionX"), 30);
    EXPECT_EQ (storedInt ("MainWindowPositionY"), 40);
    EXPECT_EQ (storedInt ("MainWindowWidth"), 720);
    EXPECT_EQ (storedInt ("MainWindowHeight"), 500);
}

TEST_F (MainWindowTest, StartingAndQuittingStoresTheCentredBounds)
{
    startApplication();
    ASSERT_TRUE (waitForStartupToFinish());
    // Captured before shutdown, so the stored values can be compared with the centred placement.
    const auto bounds = window().getBounds();

    shutDownApplication();

    EXPECT_EQ (storedInt ("MainWindowPositionX"), bounds.getX());
    EXPECT_EQ (storedInt ("MainWindowPositionY"), bounds.getY());
    EXPECT_EQ (storedInt ("MainWindowWidth"), 720);
    EXPECT_EQ (storedInt ("MainWindowHeight"), bounds.getHeight());
}

TEST_F (MainWindowTest, HeaderAboveFourTabs)
{
    startApplication();
    auto& content = mainComponent();
    auto* tabs = content.getTabbedComponent();

    ASSERT_NE (tabs, nullptr);
    EXPECT_EQ (tabs->getTabNames(), juce::StringArray ({ "USER OSCILLATORS", "USER MODULATION FX", "USER DELAY FX", "USER REVERB FX" }));
    EXPECT_EQ (tabs->getCurrentTabIndex(), 0);
    EXPECT_EQ (tabs->getTabBarDepth(), 30);

    // The header takes the top 85 pixels, and the tab component starts directly below it.
    EXPECT_EQ (content.getHeader()->getBounds(), juce::Rectangle<int> (0, 0, content.getWidth(), 85));
    EXPECT_EQ (tabs->getBounds(), juce::Rectangle<int> (0, 85, content.getWidth(), content.getHeight()));
    EXPECT_EQ (content.getWidth(), 720);

    EXPECT_FALSE (content.isInterestedInFileDrag ({ "/units/SawOsc.wobtalunit" })) << "files go to the pages";
}

TEST_F (MainWindowTest, ChangingTheTabTellsTheTabStatus)
{
    startApplication();
    auto* tabs = mainComponent().getTabbedComponent();

    // Changing the index in code, without a click, still has to reach SelectedTabStatus.
    tabs->setCurrentTabIndex (2);

    EXPECT_EQ (ui::SelectedTabStatus::getInstance()->getSelectedTabIndex(), 2);
    EXPECT_EQ (ui::SelectedTabStatus::getInstance()->getSelectedTabName(), "USER DELAY FX");
}

TEST_F (MainWindowTest, TheTooltipWindowLivesWithTheMainWindow)
{
    startApplication();
    EXPECT_NE (zarnet_ui::TooltipWindowManager::getInstance()->getTooltipWindow(), nullptr);

    // Closing the main window also drops the tooltip window, after which the manager holds no main
    // window.
    zarnet_ui::MainWindowManager::getInstance()->closeMainWindow();
    EXPECT_EQ (zarnet_ui::TooltipWindowManager::getInstance()->getTooltipWindow(), nullptr);
    EXPECT_EQ (zarnet_ui::MainWindowManager::getInstance()->getMainWindow(), nullptr);
}
}
