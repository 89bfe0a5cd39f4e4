/*
 * Tests the debug window manager's single window. Opening twice keeps one window, and the close
 * button deletes the window only once queued messages are dispatched, after which a new open makes
 * a fresh one. Deleting the manager also takes down a window that is still open. The first two
 * tests close the window and dispatch pending messages at the end, so the next test starts without
 * one.
 */
#include <gtest/gtest.h>

#include "support/MessageLoop.h"
#include "ui/DebugWindow.h"
#include "ui/DebugWindowManager.h"

namespace
{
TEST (DebugWindowTest, OpeningTwiceKeepsOneWindow)
{
    auto* manager = zarnet_debug::DebugWindowManager::getInstance();

    manager->openDebugWindow();
    auto* window = manager->getDebugWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Debug Window");
    EXPECT_TRUE (window->isOnDesktop());

    manager->openDebugWindow();
    // The second open hands back the same window object rather than making another.
    EXPECT_EQ (manager->getDebugWindow(), window);

    manager->closeDebugWindow();
    // Closing only queues the deletion, so the pending messages are dispatched before the next
    // test reuses the singleton.
    pelto_test::dispatchPendingMessages();
}

TEST (DebugWindowTest, TheCloseButtonDeletesTheWindowLaterAndTheCommandOpensANewOne)
{
    auto* manager = zarnet_debug::DebugWindowManager::getInstance();
    manager->openDebugWindow();
    auto* window = manager->getDebugWindow();
    ASSERT_NE (window, nullptr);

    window->closeButtonPressed();
    EXPECT_EQ (manager->getDebugWindow(), window) << "never deleted inside its own callback";

    pelto_test::dispatchPendingMessages();
    EXPECT_EQ (manager->getDebugWindow(), nullptr);

    manager->openDebugWindow();
    EXPECT_NE (manager->getDebugWindow(), nullptr);

    manager->closeDebugWindow();
    pelto_test::dispatchPendingMessages();
}

TEST (DebugWindowTest, AWindowStillOpenGoesWithItsManager)
{
    auto* manager = zarnet_debug::DebugWindowManager::getInstance();
    manager->openDebugWindow();
    // The count is taken while the window is open, so it must drop by exactly one once the manager
    // is deleted.
    const auto windowsBefore = juce::TopLevelWindow::getNumTopLevelWindows();

    delete manager;   // as at shutdown

    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), windowsBefore - 1);
    // Deleting the manager also clears the singleton pointer, so nothing may use the old manager
    // pointer after this.
    EXPECT_EQ (zarnet_debug::DebugWindowManager::getInstanceWithoutCreating(), nullptr);
}
}
