#include "gui_support/ChildProgram.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>

// The program itself, built beside these tests, run as a user starts it: on
// an X server of its own, with a home folder of its own.
namespace
{
using pelto_gui_test::ChildProgram;
using pelto_gui_test::PrivateDisplay;

constexpr int exitBound = 20000; // a bound for a hung program, not a measured time

// JUCE lets one instance of the program run per machine; test programs that
// run it take turns.
class ProgramRunLock
{
public:
    ProgramRunLock() { lock.enter(); }
    ~ProgramRunLock() { lock.exit(); }

private:
    juce::InterProcessLock lock { "PeltoLibrarianProgramTests" };
};

class ProgramTest : public ::testing::Test
{
protected:
    juce::File preferencesFile() const
    {
        return home.getFile().getChildFile (".config/ZOLN/Vorami Pelto Digital Vazuzeded/PreferencesData.xml");
    }

    // Manual ports without names: no scan (during which a quit is refused)
    // and no receive at start-up.
    void storePreferences (const std::function<void (juce::XmlElement&)>& fill = {})
    {
        juce::XmlElement root ("PreferencesData");
        root.createNewChildElement ("AutoReceive")->setAttribute ("Value", "0");
        root.createNewChildElement ("MidiPortAutoScan")->setAttribute ("Value", "0");

        if (fill)
            fill (root);

        ASSERT_TRUE (preferencesFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (root.writeTo (preferencesFile()));
    }

    std::optional<int> storedInt (const char* key) const
    {
        if (const auto root = juce::parseXML (preferencesFile()))
            if (const auto* entry = root->getChildByName (key))
                return entry->getIntAttribute ("Value");

        return std::nullopt;
    }

    std::unique_ptr<ChildProgram> startProgram (const std::string& display) const
    {
        return std::make_unique<ChildProgram> (std::vector<std::string> { PELTO_PROGRAM },
                                               ChildProgram::Environment { { "DISPLAY", display },
                                                                           { "HOME", home.getFile().getFullPathName().toStdString() } });
    }

    ProgramRunLock runLock;
    pelto_test::TestFolder home { "program-home" };
};

// Run as over SSH: no DISPLAY.
TEST_F (ProgramTest, WithoutADisplayItSaysSoInOneLineAndEnds)
{
    for (const auto& command : { std::vector<std::string> { PELTO_PROGRAM },
                                 std::vector<std::string> { PELTO_SOURCE_DIR "/scripts/run" } })
    {
        ChildProgram program (command, { { "DISPLAY", std::nullopt }, { "HOME", home.getFile().getFullPathName().toStdString() } });

        EXPECT_EQ (program.waitForExit (exitBound), 1) << command[0] << ":\n" << program.getOutput();

        const auto lines = juce::StringArray::fromLines (program.getOutput().trimEnd());
        EXPECT_EQ (lines.size(), 1) << program.getOutput();
        EXPECT_TRUE (lines[0].contains ("no display")) << lines[0];
    }

    EXPECT_FALSE (preferencesFile().exists());
}

struct EndingSignal
{
    const char* name;
    int number;
};

void PrintTo (const EndingSignal& signal, std::ostream* os)
{
    *os << signal.name;
}

class ProgramSignalTest : public ProgramTest,
                          public ::testing::WithParamInterface<EndingSignal>
{
};

// Log-out and shut-down end a program with SIGTERM: it quits as through its
// close button, and writes the preferences with the window's bounds.
TEST_P (ProgramSignalTest, QuitsInOrderAndWritesThePreferences)
{
    storePreferences();
    PrivateDisplay display (false);
    ASSERT_FALSE (display.getName().empty());

    auto program = startProgram (display.getName());
    ASSERT_TRUE (display.waitForWindow ("Pelto digital")) << program->getOutput();

    ASSERT_TRUE (program->sendSignal (GetParam().number));

    EXPECT_EQ (program->waitForExit (exitBound), 0) << program->getOutput();
    EXPECT_EQ (storedInt ("MainWindowWidth"), 720);
    EXPECT_TRUE (storedInt ("MainWindowPositionX").has_value());
    EXPECT_EQ (storedInt ("ListHeight"), 25) << "the start-up defaults were written too";
}

INSTANTIATE_TEST_SUITE_P (Signals, ProgramSignalTest,
                          ::testing::Values (EndingSignal { "SIGTERM", SIGTERM }, EndingSignal { "SIGHUP", SIGHUP },
                                             EndingSignal { "SIGINT", SIGINT }),
                          [] (const auto& info) { return std::string (info.param.name); });
}
