#include "ProgramFixture.h"

#include "gui_support/ChildProgram.h"
#include "support/UnitArchiveBuilder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

// A unit file chosen through the desktop's own chooser (zenity), in a
// locale that is not UTF-8 or that the machine lacks: zenity printed the
// path in its locale's charset, "????" for a Japanese name.
namespace
{
using pelto_gui_test::PrivateDisplay;
using pelto_program_test::exitBound;

// Each environment string has the form NAME=value and is handed to env before the program path.
struct ChooserLocaleCase
{
    const char* name;
    std::vector<std::string> environment;
};

// Lets gtest print a case by its name.
void PrintTo (const ChooserLocaleCase& c, std::ostream* os)
{
    *os << c.name;
}

const ChooserLocaleCase chooserLocaleCases[] = {
    { "LangC",                  { "LANG=C" } },
    { "LocaleTheMachineLacks",  { "LANG=ja_JP.UTF-8" } },
};

class ProgramChooserLocaleTest : public pelto_program_test::PrivateTmpFixture,
                                 public ::testing::WithParamInterface<ChooserLocaleCase>
{
protected:
    PrivateDisplay display { true };
};

TEST_P (ProgramChooserLocaleTest, AJapaneseNameChosenFromImportIsImported)
{
    // The test is skipped rather than failed where the chooser program is absent.
    if (! juce::File ("/usr/bin/zenity").existsAsFile())
        GTEST_SKIP() << "zenity is not installed";

    ASSERT_FALSE (display.getName().empty());
    storePreferences();

    // The home folder is where zenity's Home place leads; the unit is all it shows there.
    pelto_test::UnitManifest manifest;
    pelto_test::writeBytes (home.getFile().getChildFile (juce::CharPointer_UTF8 ("\xe3\x83\xa6\xe3\x83\x8b\xe3\x83\x83\xe3\x83\x88.wobtalunit")),
                            pelto_test::buildUnitArchive (manifest, 64, pelto_test::UnitArchiveBuilder::Compression::stored, true));

    // LANGUAGE is removed so it cannot take precedence over the case's LANG for message
    // translation.
    std::vector<std::string> command { "env", "-u", "LANGUAGE" };
    command.insert (command.end(), GetParam().environment.begin(), GetParam().environment.end());
    command.push_back (PELTO_PROGRAM);

    juce::String windowId;
    auto program = startProgram (display, windowId, command);
    ASSERT_NE (program, nullptr);

    const auto title = [&] { return display.runTool ({ "xdotool", "getwindowname", windowId.toStdString() }).value_or (juce::String()).trim(); };
    const auto chooser = [&] { return display.runTool ({ "xdotool", "search", "--onlyvisible", "--class", "zenity" }).value_or (juce::String()).trim(); };

    ASSERT_TRUE (waitFor ([&] { return display.runTool ({ "xdotool", "getactivewindow" }).value_or (juce::String()).trim() == windowId; }));
    ASSERT_TRUE (display.runTool ({ "xdotool", "key", "--clearmodifiers", "ctrl+i" }));
    ASSERT_TRUE (waitFor ([&] { return chooser().isNotEmpty(); })) << "no chooser came up";

    // Its Home place, in the side bar, then OK on the file it selects there.
    const auto area = display.getWindowArea (chooser().upToFirstOccurrenceOf ("\n", false, false));
    ASSERT_TRUE (area);
    ASSERT_TRUE (display.runTool ({ "xdotool", "mousemove", std::to_string (area->getX() + 57), std::to_string (area->getY() + 59),
                                    "click", "1" }));
    // Return is pressed again on each poll until the chooser closes; the wait also ends if xdotool
    // fails.
    EXPECT_TRUE (waitFor ([&] { return chooser().isEmpty() || ! display.runTool ({ "xdotool", "key", "Return" }); }));
    ASSERT_TRUE (waitFor ([&] { return chooser().isEmpty(); })) << "the chooser stayed open";

    // A trailing asterisk in the title is taken as the sign that the import changed the data.
    EXPECT_TRUE (waitFor ([&] { return title().endsWith ("*") || display.waitForWindow ("^Error$", 0).has_value(); }));
    EXPECT_TRUE (title().endsWith ("*")) << "nothing was imported: " << title();
    EXPECT_FALSE (display.waitForWindow ("^Error$", 0).has_value()) << "an alert came up";

    EXPECT_EQ (quit (*program), 0) << program->getOutput();
    EXPECT_FALSE (program->getOutput().contains ("Sanitizer") || program->getOutput().contains ("runtime error")) << program->getOutput();
}

INSTANTIATE_TEST_SUITE_P (Locales, ProgramChooserLocaleTest, ::testing::ValuesIn (chooserLocaleCases),
                          [] (const auto& info) { return std::string (info.param.name); });
}
