#include "gui_support/GuiTestSupport.h"

#include "gui_support/ChildProgram.h"

#include "resources/CWQVResource.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pelto_gui_test
{
bool useMessageTableLanguage (bool japanese)
{
    const bool runsAlone = ::testing::UnitTest::GetInstance()->test_to_run_count() == 1;

    const bool loaded = CWQVResource::getInstanceWithoutCreating() != nullptr;

    if (! loaded)
        ::setenv ("LC_ALL", japanese && runsAlone ? "ja_JP.UTF-8" : "en_US.UTF-8", 1);

    const bool inThatLanguage = getLocalizedText ("Common_Language") == (japanese ? "ja" : "en");

    // A test that is skipped here must leave no service behind; the table
    // keeps its language when it is loaded again.
    if (! loaded)
        delete CWQVResource::getInstanceWithoutCreating();

    return inThatLanguage;
}

namespace
{
// The X server maps a new window a little after JUCE asks for it; until then
// the window cannot take the keyboard focus, and a click into a text would
// not focus it. A user only ever acts on a window that is up, so wait for
// that, within a bound for a broken test.
bool holdsKeyboardFocus (juce::DialogWindow& window)
{
    auto* peer = window.getPeer();

    if (peer == nullptr)
        return false;

    if (! peer->isFocused())
        peer->grabFocus();

    return peer->isFocused();
}

void whenDialogShowsBefore (juce::int64 deadline, std::function<void (juce::DialogWindow&)> action)
{
    juce::MessageManager::callAsync ([deadline, action]
    {
        auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
        const auto late = juce::Time::currentTimeMillis() > deadline;

        if (window != nullptr && (late || holdsKeyboardFocus (*window)))
            action (*window);
        else if (late)
            ADD_FAILURE() << "no dialog came up";
        else
            whenDialogShowsBefore (deadline, action);
    });
}
}

void whenDialogShows (std::function<void (juce::DialogWindow&)> action)
{
    whenDialogShowsBefore (juce::Time::currentTimeMillis() + 5000, std::move (action));
}

juce::TextButton* findTextButton (juce::Component& parent, const juce::String& caption)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            if (button->isVisible() && button->getButtonText() == caption)
                return button;

        if (auto* found = findTextButton (*child, caption))
            return found;
    }

    return nullptr;
}

void clickAt (juce::Component& component, juce::Point<int> localPosition)
{
    auto* peer = component.getPeer();

    if (peer == nullptr)
    {
        ADD_FAILURE() << "the component is not on the desktop";
        return;
    }

    const auto position = peer->getComponent().getLocalPoint (&component, localPosition).toFloat();
    const auto now = juce::Time::currentTimeMillis();

    for (int modifiers : { (int) juce::ModifierKeys::leftButtonModifier, 0 })
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                juce::ModifierKeys (modifiers), juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, now);
}

void clickOn (juce::Component& component)
{
    clickAt (component, component.getLocalBounds().getCentre());
}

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

juce::File writeSnapshot (const juce::Image& image, const juce::String& fileName)
{
    const auto folder = pelto_test::getTestOutputFolder();
    folder.createDirectory();

    const auto file = folder.getChildFile (fileName);
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return file;
}

void runOnAPrivateDesktop (const std::string& testFilter, const char* childVariable, int expectedTests,
                           int boundMilliseconds)
{
    PrivateDisplay display (true);
    ASSERT_FALSE (display.getName().empty()) << "no X server or window manager";

    ChildProgram child ({ getTestProgramFile().getFullPathName().toStdString(), "--gtest_filter=" + testFilter },
                        { { "DISPLAY", display.getName() }, { childVariable, "1" } });

    EXPECT_EQ (child.waitForExit (boundMilliseconds), 0) << child.getOutput();
    EXPECT_TRUE (child.getOutput().contains ("[  PASSED  ] " + juce::String (expectedTests) + " test"))
        << child.getOutput();
}
}
