#include "ApplicationFixture.h"

#include "application/ApplicationMenuManager.h"
#include "ui/FontLibrary.h"
#include "ui/MainAppWindow.h"
#include "ui/MainWindowManager.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
using pelto_app_test::ApplicationFixture;

// Whether the font draws every character of the text with a glyph of its
// own rather than the box JUCE draws for a missing one.
bool hasGlyphsFor (const juce::Font& font, const juce::String& text)
{
    auto typeface = font.getTypefacePtr();

    // A character from the private use area stands for any missing one.
    juce::Path missing;
    typeface->getOutlineForGlyph (0xF8FF, missing);

    for (auto character : text)
    {
        juce::Path glyph;

        if (! typeface->getOutlineForGlyph (static_cast<int> (character), glyph) || glyph == missing)
            return false;
    }

    return true;
}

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

        if (! pelto_app_test::useMessageTableLanguage (GetParam()))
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
    const auto file = pelto_app_test::writeSnapshot (image, juce::String ("main-window-") + (japanese ? "ja" : "en") + ".png");
    EXPECT_GT (file.getSize(), 0);
    EXPECT_EQ (image.getWidth(), 720);

    const auto menuFont = ui::FontLibrary::getInstance()->getFont ("PopupMenu");

    for (const auto& name : zarnet_menu::ApplicationMenuManager::getInstance()->getMenuBarNames())
        EXPECT_TRUE (hasGlyphsFor (menuFont, name)) << name;
}

INSTANTIATE_TEST_SUITE_P (Language, MainWindowSnapshotTest, ::testing::Bool(),
                          [] (const auto& info) { return std::string (info.param ? "Japanese" : "English"); });
}
