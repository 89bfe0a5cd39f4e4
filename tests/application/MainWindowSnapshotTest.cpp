/*
 * Starts the application once in English and once in Japanese and saves a PNG of the main window
 * for each language. Each run then checks the picture's width and that the popup-menu font has
 * glyphs for every menu-bar name.
 */
#include "ApplicationFixture.h"

#include "application/ApplicationMenuManager.h"
#include "gui_support/GuiTestSupport.h"
#include "ui/FontLibrary.h"
#include "ui/MainAppWindow.h"
#include "ui/MainWindowManager.h"

#include <string>

namespace
{
using MainWindowSnapshotTest = pelto_app_test::ApplicationLanguageFixture;

TEST_P (MainWindowSnapshotTest, MainWindow)
{
    const auto japanese = GetParam();
    startApplication();
    ASSERT_TRUE (waitForStartupToFinish());

    auto* window = zarnet_ui::MainWindowManager::getInstance()->getMainWindow();
    ASSERT_NE (window, nullptr);

    const auto image = window->createComponentSnapshot (window->getLocalBounds());
    // The file name carries the language, so the two runs write separate pictures, such as
    // main-window-ja.png.
    const auto file = pelto_gui_test::writeSnapshot (image, juce::String ("main-window-") + (japanese ? "ja" : "en") + ".png");
    EXPECT_GT (file.getSize(), 0);
    EXPECT_EQ (image.getWidth(), 720);

    const auto menuFont = ui::FontLibrary::getInstance()->getFont ("PopupMenu");

    for (const auto& name : zarnet_menu::ApplicationMenuManager::getInstance()->getMenuBarNames())
        EXPECT_TRUE (pelto_gui_test::hasGlyphsFor (menuFont, name)) << name;
}

// The name generator turns the Bool parameter into readable test names in place of 0 and 1.
INSTANTIATE_TEST_SUITE_P (Language, MainWindowSnapshotTest, ::testing::Bool(),
                          [] (const auto& info) { return std::string (info.param ? "Japanese" : "English"); });
}
