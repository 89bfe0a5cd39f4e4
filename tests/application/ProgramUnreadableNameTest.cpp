#include "ProgramFixture.h"

#include "gui_support/ChildProgram.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

// Names and values from outside that are not UTF-8, as a user meets them:
// files unzipped from a Japanese archive without its code page (Shift-JIS),
// copied from an old disk or a Windows share (Latin-1). The program starts,
// shows its window and quits at SIGTERM as with any other name.
namespace
{
using pelto_gui_test::ChildProgram;
using pelto_gui_test::PrivateDisplay;
using pelto_program_test::exitBound;

// ドラム, さくら and ﾀ in Shift-JIS: ム is 0x83 0x80, ら ends in 0xE7, ﾀ is 0xC0.
const std::string drumInShiftJis = "\x83\x68\x83\x89\x83\x80";
const std::string sakuraInShiftJis = "\x82\xb3\x82\xad\x82\xe7";
const std::string halfWidthTaInShiftJis = "\xc0";
// "Voilà" and "Données à garder" in Latin-1.
const std::string voilaInLatin1 = "Voil\xe0";
const std::string keptInLatin1 = "Donn\xe9" "es \xe0 garder";
// JUCE as shipped stops measuring at such a byte and copies to the end:
// with a longer tail the copy runs past its buffer's rounding.
const std::string withATail = " Vol.2 samples";

const char* const sansFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct UnreadableNameCase
{
    const char* name;
    std::vector<std::string> arguments;
    // Each value's "~/" stands for the home folder.
    std::map<std::string, std::string> environment = {};
    // Made in the home folder before the start: folders, and copies of a
    // font, by their paths' bytes.
    std::vector<std::string> folders = {};
    std::vector<std::string> fonts = {};
    std::string workingFolder = {};
};

void PrintTo (const UnreadableNameCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramUnreadableNameTest : public pelto_program_test::PrivateTmpFixture,
                                  public ::testing::WithParamInterface<UnreadableNameCase>
{
protected:
    // JUCE cannot name what was made here by bytes, so it could not remove it.
    void TearDown() override
    {
        std::filesystem::remove_all (home.getFile().getFullPathName().toStdString());
    }

    std::string inHome (const std::string& path) const
    {
        const auto homePath = home.getFile().getFullPathName().toStdString();
        return path.rfind ("~/", 0) == 0 ? homePath + path.substr (1) : path;
    }

    void makeFolders (const UnreadableNameCase& c) const
    {
        for (const auto& folder : c.folders)
            std::filesystem::create_directories (inHome (folder));

        for (const auto& font : c.fonts)
        {
            std::filesystem::create_directories (std::filesystem::path (inHome (font)).parent_path());
            std::filesystem::copy_file (sansFont, inHome (font));
        }
    }

    std::vector<std::string> commandFor (const UnreadableNameCase& c) const
    {
        std::vector<std::string> command { "env" };

        if (! c.workingFolder.empty())
            command.insert (command.end(), { "-C", inHome (c.workingFolder) });

        for (const auto& [variable, value] : c.environment)
            command.push_back (variable + "=" + inHome (value));

        command.push_back (PELTO_PROGRAM);

        for (const auto& argument : c.arguments)
            command.push_back (inHome (argument));

        return command;
    }

    // What the home folder holds at its top, by name.
    std::vector<std::string> namesInHome() const
    {
        std::vector<std::string> names;

        for (const auto& entry : std::filesystem::directory_iterator (home.getFile().getFullPathName().toStdString()))
            names.push_back (entry.path().filename().string());

        std::sort (names.begin(), names.end());
        return names;
    }
};

bool hasSanitizerReport (const juce::String& output)
{
    return output.contains ("Sanitizer") || output.contains ("runtime error");
}

TEST_P (ProgramUnreadableNameTest, TheWindowShowsAndSigtermEndsTheProgram)
{
    const auto& c = GetParam();
    storePreferences();
    makeFolders (c);

    if (! std::filesystem::exists (sansFont) && ! c.fonts.empty())
        GTEST_SKIP() << sansFont << " is not installed (fonts-dejavu-core)";

    const auto namesBefore = namesInHome();

    PrivateDisplay display (false);
    ASSERT_FALSE (display.getName().empty());
    juce::String windowId;
    auto program = startProgram (display, windowId, commandFor (c));
    ASSERT_NE (program, nullptr);

    EXPECT_EQ (quit (*program), 0) << program->getOutput();
    EXPECT_FALSE (hasSanitizerReport (program->getOutput())) << program->getOutput();

    const auto homeNamed = c.environment.count ("HOME") != 0;

    if (homeNamed)
    {
        // Nothing made under another name, and no preferences at all.
        EXPECT_EQ (namesInHome(), namesBefore);
        EXPECT_FALSE (std::filesystem::exists (inHome ("~/" + keptInLatin1 + "/.config")));
        EXPECT_TRUE (program->getOutput().contains ("HOME")) << program->getOutput();
    }
    else
    {
        EXPECT_EQ (storedInt ("MainWindowWidth"), 720) << "the preferences were saved";
    }
}

INSTANTIATE_TEST_SUITE_P (
    Names, ProgramUnreadableNameTest,
    ::testing::Values (
        UnreadableNameCase { "ArgumentInShiftJis", { "~/units/" + drumInShiftJis + ".wobtalunit" }, {}, { "~/units" } },
        UnreadableNameCase { "ArgumentInLatin1", { voilaInLatin1 + withATail + ".wobtalunit" } },
        UnreadableNameCase { "ArgumentInLatin1EndingInALeadByte", { voilaInLatin1 } },
        UnreadableNameCase { "ArgumentInShiftJisEndingInALeadByte", { "-x", sakuraInShiftJis } },
        UnreadableNameCase { "ArgumentInShiftJisHalfWidth", { halfWidthTaInShiftJis + "abc.wobtalunit" } },
        UnreadableNameCase { "WorkingFolderInShiftJis", {}, {}, { "~/" + drumInShiftJis + withATail }, {}, "~/" + drumInShiftJis + withATail },
        UnreadableNameCase { "FontFolderUnderLocalShare", {}, {}, {}, { "~/.local/share/fonts/" + drumInShiftJis + withATail + "/Sans.ttf" } },
        UnreadableNameCase { "FontFileUnderDotFonts", {}, {}, {}, { "~/.fonts/" + voilaInLatin1 + withATail + ".ttf" } },
        UnreadableNameCase { "FontFolderUnderDotFonts", {}, {}, { "~/.fonts/" + keptInLatin1 } },
        UnreadableNameCase { "Home", {}, { { "HOME", "~/" + keptInLatin1 } }, { "~/" + keptInLatin1 } },
        UnreadableNameCase { "XdgRuntimeDir", {}, { { "XDG_RUNTIME_DIR", "~/run-" + voilaInLatin1 + withATail } },
                             { "~/run-" + voilaInLatin1 + withATail } },
        // The instance channel's folder when the runtime folder cannot be named either.
        UnreadableNameCase { "Tmpdir", {}, { { "TMPDIR", "~/tmp-" + drumInShiftJis + withATail },
                                             { "XDG_RUNTIME_DIR", "~/run-" + voilaInLatin1 + withATail } },
                             { "~/tmp-" + drumInShiftJis + withATail, "~/run-" + voilaInLatin1 + withATail } },
        UnreadableNameCase { "XdgDataHome", {}, { { "XDG_DATA_HOME", "~/data-" + voilaInLatin1 + withATail } }, {},
                             { "~/data-" + voilaInLatin1 + withATail + "/fonts/Sans.ttf" } },
        UnreadableNameCase { "Lang", {}, { { "LANG", "ja_JP." + voilaInLatin1 + withATail } } },
        UnreadableNameCase { "LcAll", {}, { { "LC_ALL", drumInShiftJis + withATail } } },
        UnreadableNameCase { "LcMessages", {}, { { "LC_MESSAGES", "ja\xc0\x80" + withATail } } }),
    [] (const auto& info) { return std::string (info.param.name); });

// The X library opens no display by a name that is not UTF-8: the program
// says so in one line and ends.
TEST_F (ProgramUnreadableNameTest, ADisplayNamedInBytesThatAreNotUtf8IsSaidToBeUnreadable)
{
    PrivateDisplay display (false);
    ASSERT_FALSE (display.getName().empty());

    auto environment = programEnvironment (display);
    environment["DISPLAY"] = display.getName() + "\xe0";
    ChildProgram program ({ PELTO_PROGRAM }, environment);

    EXPECT_EQ (program.waitForExit (exitBound), 1) << program.getOutput();
    const auto lines = juce::StringArray::fromLines (program.getOutput().trimEnd());
    EXPECT_EQ (lines.size(), 1) << program.getOutput();
    EXPECT_TRUE (lines[0].contains ("not UTF-8")) << lines[0];
    EXPECT_FALSE (hasSanitizerReport (program.getOutput()));
}

// A second start hands its command line to the running instance, which
// lives on with it.
TEST_F (ProgramUnreadableNameTest, TheRunningInstanceOutlivesASecondStartWithSuchAnArgument)
{
    storePreferences();
    PrivateDisplay display (false);
    ASSERT_FALSE (display.getName().empty());
    juce::String windowId;
    auto running = startProgram (display, windowId);
    ASSERT_NE (running, nullptr);

    for (const auto& argument : { voilaInLatin1, sakuraInShiftJis, drumInShiftJis + ".wobtalunit", std::string ("a\xc0\x80" "bcdefgh") })
    {
        ChildProgram second (onTheMachineOf (*running, { PELTO_PROGRAM, argument }), programEnvironment (display));
        EXPECT_EQ (second.waitForExit (exitBound), 0) << second.getOutput();
        EXPECT_FALSE (hasSanitizerReport (second.getOutput())) << second.getOutput();
    }

    // A bound for seeing a crash of the running instance, not a time-out under test.
    EXPECT_FALSE (running->waitForExit (2000).has_value()) << running->getOutput();
    EXPECT_EQ (quit (*running), 0) << running->getOutput();
    EXPECT_FALSE (hasSanitizerReport (running->getOutput())) << running->getOutput();
}
}
