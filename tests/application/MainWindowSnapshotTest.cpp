#include "ApplicationFixture.h"

#include "application/ApplicationMenuManager.h"
#include "gui_support/GuiTestSupport.h"
#include "ui/FontLibrary.h"
#include "ui/MainAppWindow.h"
#include "ui/MainWindowManager.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
using pelto_app_test::ApplicationFixture;

// Renders the main window as a user sees it after start-up into a PNG file
// of the test output folder. The message table's language is chosen once
// per process, so each language runs where the table is in it (ctest runs
// every test on its own).
class MainWindowSnapshotTest : public ApplicationFixture,
                               public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        if (const auto* value = std::getenv ("LC_ALL"))
            previousLocale = value;

        if (! pelto_gui_test::useMessageTableLanguage (GetParam()))
            GTEST_SKIP() << "the message table is loaded in the other language";
    }

    void TearDown() override
    {
        if (application != nullptr)
            shutDownApplication();

        juce::LocalisedStrings::setCurrentMappings (nullptr);

        if (previousLocale)
            ::setenv ("LC_ALL", previousLocale->c_str(), 1);
        else
            ::unsetenv ("LC_ALL");
    }

    std::optional<std::string> previousLocale;
};

TEST_P (MainWindowSnapshotTest, MainWindow)
{
    const auto japanese = GetParam();
    startApplication();
    ASSERT_TRUE (waitForStartupToFinish());

    auto* window = zarnet_ui::MainWindowManager::getInstance()->getMainWindow();
    ASSERT_NE (window, nullptr);

    const auto image = window->createComponentSnapshot (window->getLocalBounds());
    const auto file = pelto_gui_test::writeSnapshot (image, juce::String ("main-window-") + (japanese ? "ja" : "en") + ".png");
    EXPECT_GT (file.getSize(), 0);
    EXPECT_EQ (image.getWidth(), 720);

    const auto menuFont = ui::FontLibrary::getInstance()->getFont ("PopupMenu");

    for (const auto& name : zarnet_menu::ApplicationMenuManager::getInstance()->getMenuBarNames())
        EXPECT_TRUE (pelto_gui_test::hasGlyphsFor (menuFont, name)) << name;
}

INSTANTIATE_TEST_SUITE_P (Language, MainWindowSnapshotTest, ::testing::Bool(),
                          [] (const auto& info) { return std::string (info.param ? "Japanese" : "English"); });
}
