#include "UnitImportFixture.h"

#include "application/FileDialogProcessor.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

// JUCE's own desktop chooser, run as it runs zenity, with a stand-in
// "zenity" first on the PATH that answers with given bytes: the answers
// zenity cannot give (a name that is not UTF-8) come from choosers that
// print a path as it is, as kdialog does.
namespace
{
using namespace pelto_import_test;

// Sets an environment variable for the test's span, or unsets it.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* variableName, const std::optional<std::string>& value) : name (variableName)
    {
        if (const auto* old = std::getenv (name))
            previous = old;

        if (value)
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }

    ~ScopedEnvironmentVariable()
    {
        if (previous)
            ::setenv (name, previous->c_str(), 1);
        else
            ::unsetenv (name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

// Closes an alert that comes up meanwhile, noting its title: an import that
// fails must not leave the test waiting for a click. The chooser's run holds
// a modal component of its own, which is no dialog.
class AlertCloser : private juce::Timer
{
public:
    AlertCloser() { startTimer (50); }
    ~AlertCloser() override { stopTimer(); }

    juce::String closed;

private:
    void timerCallback() override
    {
        if (auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent()))
        {
            closed << window->getName() << " ";
            window->exitModalState (0);
        }
    }
};

class ChooserAnswerTest : public UnitImportFixture
{
protected:
    void TearDown() override
    {
        std::filesystem::remove_all (folder());
        UnitImportFixture::TearDown();
    }

    std::string folder() const { return unitFileNamed ("chooser").getFullPathName().toStdString(); }

    // A "zenity" that notes its environment and answers with the bytes.
    void answerWith (const std::string& answer) const
    {
        std::filesystem::create_directories (folder() + "/bin");
        std::ofstream (folder() + "/answer", std::ios::binary) << answer;
        std::ofstream (folder() + "/bin/zenity") << "#!/bin/sh\nenv > '" << folder() << "/environment'\ncat '" << folder() << "/answer'\n";
        std::filesystem::permissions (folder() + "/bin/zenity", std::filesystem::perms::owner_all);
    }

    std::string environmentSeen() const
    {
        std::ifstream in (folder() + "/environment");
        return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    }

    // A unit file at the path under the folder, by its bytes; its binary.
    juce::MemoryBlock unitAt (const std::string& path)
    {
        const auto unit = writeUnit ("osc");
        const auto binary = binaryOf (unit);
        std::filesystem::create_directories (std::filesystem::path (folder() + "/" + path).parent_path());
        EXPECT_EQ (::rename (unit.getFullPathName().toRawUTF8(), (folder() + "/" + path).c_str()), 0);
        return binary;
    }

    ScopedEnvironmentVariable path { "PATH", folder() + "/bin:" + std::getenv ("PATH") };
};

struct AnswerCase
{
    const char* name;
    std::string chosen;
    // Another unit beside it, which a wrong reading of the answer opens.
    std::string beside;
};

void PrintTo (const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

const AnswerCase answerCases[] = {
    // JUCE read it as Windows-1252: café.
    { "Latin1NameBesideItsUtf8Twin", "caf\xe9.wobtalunit",                                   "caf\xc3\xa9.wobtalunit" },
    { "ShiftJisFileInAShiftJisFolder", "\x83\x68\x83\x89/\x83\x68\x83\x89\x83\x80.wobtalunit", "\x83\x68\x83\x89/x.wobtalunit" },
    // JUCE trimmed the blank off.
    { "NameEndingInABlank",          "Saw.wobtalunit ",                                      "Saw.wobtalunit" },
};

class ChooserAnswerCaseTest : public ChooserAnswerTest,
                              public ::testing::WithParamInterface<AnswerCase>
{
};

TEST_P (ChooserAnswerCaseTest, TheFileChosenIsImportedByItsBytes)
{
    const auto& c = GetParam();
    const auto binary = unitAt (c.chosen);
    unitAt (c.beside);
    answerWith (folder() + "/" + c.chosen + "\n");

    AlertCloser alerts;

    EXPECT_TRUE (zarnet_application::FileDialogProcessor().importWithFileChooser());

    EXPECT_TRUE (alerts.closed.isEmpty()) << alerts.closed;
    EXPECT_EQ (liveSet().getOscData (0).getUnitBinary(), binary);
}

INSTANTIATE_TEST_SUITE_P (Answers, ChooserAnswerCaseTest, ::testing::ValuesIn (answerCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ChooserAnswerTest, ItRunsInAUtf8LocaleWithItsMessagesInTheUsersLanguage)
{
    const ScopedEnvironmentVariable lang ("LANG", std::string ("ja_JP.UTF-8"));
    const ScopedEnvironmentVariable all ("LC_ALL", std::nullopt);
    const ScopedEnvironmentVariable messages ("LC_MESSAGES", std::nullopt);
    const ScopedEnvironmentVariable language ("LANGUAGE", std::nullopt);
    answerWith ("");

    EXPECT_FALSE (zarnet_application::FileDialogProcessor().importWithFileChooser());

    const auto environment = environmentSeen();
    EXPECT_NE (environment.find ("\nLC_ALL=C.UTF-8\n"), std::string::npos) << environment;
    EXPECT_NE (environment.find ("\nLANGUAGE=ja_JP\n"), std::string::npos) << environment;
}
}
