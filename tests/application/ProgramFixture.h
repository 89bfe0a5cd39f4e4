#pragma once

#include "gui_support/ChildProgram.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pelto_program_test
{
constexpr int exitBound = 60000; // a bound for a hung program, not a measured time

// Manual ports without names: no scan (during which a quit is refused)
// and no receive at start-up.
extern const std::string manualPorts;

// A preferences file as an editor leaves it: a declaration of the
// encoding, the manual ports, then the entries.
std::string preferencesWith (const std::string& entries, const std::string& encoding = "UTF-8");

// The program itself, built beside these tests, run as a user starts it: on
// an X server of its own, with a home folder of its own.
class ProgramFixture : public ::testing::Test
{
protected:
    juce::File preferencesFile() const;

    // The manual ports, and whatever the fill adds.
    void storePreferences (const std::function<void (juce::XmlElement&)>& fill = {});

    std::optional<int> storedInt (const char* key) const;

    pelto_gui_test::ChildProgram::Environment programEnvironment (const pelto_gui_test::PrivateDisplay& display) const;

    // The program with its main window up, and that window's X id. JUCE
    // lets one instance run per machine, so the program runs as on a machine
    // of its own where it can: another instance (a developer's, another
    // checkout's tests) then never takes its start. Where it cannot, a start
    // that finds another one running hands over and ends, and is tried
    // again. The command may start the program through a tool that execs it.
    std::unique_ptr<pelto_gui_test::ChildProgram> startProgram (const pelto_gui_test::PrivateDisplay& display,
                                                                juce::String& windowId,
                                                                const std::vector<std::string>& command = { PELTO_PROGRAM }) const;

    // The command in a mount namespace of its own with a /var/tmp of its
    // own, where JUCE keeps the lock that lets one instance run per machine,
    // and the runtime folder for the instance socket in there. Only root can
    // mount one (unshare -m).
    static std::vector<std::string> onAMachineOfItsOwn (std::vector<std::string> command);
    static bool canRunOnAMachineOfItsOwn();

    // SIGTERM, as a log-out sends it. A quit is refused while a port scan
    // runs (a refused preferences file brings back the automatic scan):
    // asked again until it is taken. The exit code, or nothing on a hang.
    static std::optional<int> quit (pelto_gui_test::ChildProgram& program);

    // Polls until the condition holds or the bound for a hung program passes.
    static bool waitFor (const std::function<bool()>& condition);

    // The program with the calls that save a file logged and the injection
    // made (as "inject=fsync:delay_enter=3000000", each fsync held for 3 s
    // before it runs): one log per thread in traces, so that no other
    // thread's call splits a line. LeakSanitizer stops the threads with
    // ptrace, which strace holds: no leak check in there.
    std::vector<std::string> underStrace (const std::string& injection) const;

    // The new files of saves under way, or of saves that were killed,
    // beside the preferences file.
    juce::Array<juce::File> newFiles() const;
    bool waitForANewFile() const;

    pelto_test::TestFolder home { "program-home" };
    pelto_test::TestFolder traces { "program-trace" };
};

// The first child the kernel lists for the process: the program that a tool
// such as strace runs.
pid_t childOf (pid_t parent);

// Tests that need each program on a machine of its own (see
// onAMachineOfItsOwn), which only root can give it: two programs can share a
// home folder as two machines share a network home, and a second start can
// be made on the machine of the first.
class PrivateTmpFixture : public ProgramFixture
{
protected:
    void SetUp() override;

    // The command run on the machine of the program given, as a second
    // start there would run it.
    static std::vector<std::string> onTheMachineOf (const pelto_gui_test::ChildProgram& program,
                                                    std::vector<std::string> command);
};
}
