#include <gtest/gtest.h>

#include "gui_support/GuiTestSupport.h"
#include "gui_support/UnseenXEvent.h"
#include "support/MessageLoop.h"
#include "ui/QueuedXEventDispatcher.h"

#include <memory>

// The window manager's close of a window must arrive also when JUCE has read
// it off the display connection at a moment it was not looking for events
// (a paint, a round trip): the socket is then empty, and an idle program
// would never wake for it. The window manager's atoms exist only with one
// running, so the case runs as a child process on an X server of its own
// with openbox.
namespace
{
constexpr const char* childVariable = "PELTO_QUEUED_X_EVENT_CHILD";

// Has no timers or paints of its own: once shown, it makes no X traffic
// that could wake the message loop by chance (JUCE's own vertical-blank
// timer talks to the server only when a paint is pending).
class QuietWindow : public juce::DocumentWindow
{
public:
    QuietWindow() : juce::DocumentWindow ("Quiet", juce::Colours::black, juce::DocumentWindow::closeButton, false)
    {
        setUsingNativeTitleBar (true);
        setSize (200, 100);
        addToDesktop();
        setVisible (true);
    }

    void closeButtonPressed() override { ++closeRequests; }

    int closeRequests = 0;
};

TEST (QueuedXEventDispatcherTest, ACloseReadAheadReachesTheWindow)
{
    if (juce::SystemStats::getEnvironmentVariable (childVariable, {}).isEmpty())
        GTEST_SKIP() << "runs as a child of QueuedXEventsOnADesktop";

    QuietWindow window;
    ui::QueuedXEventDispatcher dispatcher (window);
    // Until the window manager has framed and shown it, and JUCE has
    // painted it: a bound, not a measured time.
    ASSERT_TRUE (pelto_test::pumpMessagesUntil ([&window] { return window.isShowing() && window.getPeer() != nullptr; }));
    pelto_test::pumpMessagesUntil ([] { return false; }, 1000);

    ASSERT_TRUE (pelto_gui_test::queueCloseRequestUnseen (window));

    // A bound for an event that is never handled, not a measured time.
    EXPECT_TRUE (pelto_test::pumpMessagesUntil ([&window] { return window.closeRequests > 0; }, 5000));
}

TEST (QueuedXEventDispatcherOnADesktop, QueuedXEventsOnADesktop)
{
    pelto_gui_test::runOnAPrivateDesktop ("QueuedXEventDispatcherTest.*", childVariable, 1, 60000);
}
}
