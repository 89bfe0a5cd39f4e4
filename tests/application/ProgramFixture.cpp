/*
 * Runs the real program for the tests: a private home holding its preferences file, a private
 * display, and where root allows, a mount namespace with its own /var/tmp. startProgram wraps the
 * command with onAMachineOfItsOwn when the probe says it can. It builds a fresh environment for
 * each attempt, then polls for the main window and retries a start that handed over to another
 * instance. The other helpers poll for conditions, quit the program by SIGTERM, trace its save
 * calls with strace and watch for the save's temporary new files. All of them share the home
 * folder, so the preferences path is the same for each.
 */
#include "ProgramFixture.h"

#include <csignal>
#include <fstream>

namespace pelto_program_test
{
using pelto_gui_test::ChildProgram;
using pelto_gui_test::PrivateDisplay;

// The same two entries storePreferences builds as elements, for tests that write the file's text
// themselves.
const std::string manualPorts = "<AutoReceive Value=\"0\"/><MidiPortAutoScan Value=\"0\"/>";

// The encoding goes only into the declaration; the caller converts the bytes if it names anything
// but UTF-8.
std::string preferencesWith (const std::string& entries, const std::string& encoding)
{
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\r\n<PreferencesData>" + manualPorts + entries + "</PreferencesData>\r\n";
}

juce::File ProgramFixture::preferencesFile() const
{
    return home.getFile().getChildFile (".config/ZOLN/Vorami Pelto Digital Vazuzeded/PreferencesData.xml");
}

// fill runs after the two port entries, so it can add more. A failed ASSERT returns early, leaving
// no file or a partial one.
void ProgramFixture::storePreferences (const std::function<void (juce::XmlElement&)>& fill)
{
    juce::XmlElement root ("PreferencesData");
    root.createNewChildElement ("AutoReceive")->setAttribute ("Value", "0");
    root.createNewChildElement ("MidiPortAutoScan")->setAttribute ("Value", "0");

    if (fill)
        fill (root);

    ASSERT_TRUE (preferencesFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (root.writeTo (preferencesFile()));
}

// Nothing when the file is missing or will not parse, or the key is absent. An entry without a
// Value reads as JUCE's default of 0.
std::optional<int> ProgramFixture::storedInt (const char* key) const
{
    if (const auto root = juce::parseXML (preferencesFile()))
        if (const auto* entry = root->getChildByName (key))
            return entry->getIntAttribute ("Value");

    return std::nullopt;
}

ChildProgram::Environment ProgramFixture::programEnvironment (const PrivateDisplay& display) const
{
    // In a sanitizer build the leak check's suppressions of system
    // libraries match only with full stacks, as in the test programs.
    const auto leakOptions = juce::SystemStats::getEnvironmentVariable ("LSAN_OPTIONS", {});
    // HOME is the test's folder, so the program reads and writes the preferences file this fixture
    // prepared.
    ChildProgram::Environment environment { { "DISPLAY", display.getName() },
                                            { "HOME", home.getFile().getFullPathName().toStdString() },
                                            { "LC_ALL", std::nullopt },
                                            { "LSAN_OPTIONS", (leakOptions + ":fast_unwind_on_malloc=0").toStdString() } };

    // The display scale as GNOME sets it, where JUCE reads it (gsettings),
    // from a settings file in the home folder on any machine.
    if (const auto scale = display.getDesktop().scale; scale != 1)
    {
        const auto settings = home.getFile().getChildFile (".config/glib-2.0/settings/keyfile");
        settings.getParentDirectory().createDirectory();
        settings.replaceWithText ("[org/gnome/desktop/interface]\nscaling-factor=uint32 " + juce::String (scale) + "\n");
        environment["GSETTINGS_BACKEND"] = "keyfile";
        // With XDG_CONFIG_HOME given no value, GLib's keyfile backend looks under the home's
        // .config folder, where the file above was written.
        environment["XDG_CONFIG_HOME"] = std::nullopt;
    }

    return environment;
}

std::vector<std::string> ProgramFixture::onAMachineOfItsOwn (std::vector<std::string> command)
{
    // The trailing "sh" becomes $0, so the command's own words become "$@" and exec replaces the
    // shell with them. The runtime folder gets mode 700 inside the fresh tmpfs.
    command.insert (command.begin(), { "unshare", "-m", "sh", "-c",
                                       "mount -t tmpfs tmpfs /var/tmp && mkdir -m 700 /var/tmp/runtime"
                                       " && export XDG_RUNTIME_DIR=/var/tmp/runtime && exec \"$@\"",
                                       "sh" });
    return command;
}

bool ProgramFixture::canRunOnAMachineOfItsOwn()
{
    // Probed once per test process; every later call reuses the result.
    static const auto mounted = ChildProgram::run ({ "unshare", "-m", "sh", "-c", "mount -t tmpfs tmpfs /var/tmp" }, {}).has_value();
    return mounted;
}

namespace
{
// Each thread of a process: its name, state and the kernel call it sleeps in.
juce::String threadStates (pid_t pid)
{
    juce::String states;

    for (const auto& task : juce::File ("/proc/" + juce::String (pid) + "/task").findChildFiles (juce::File::findDirectories, false))
    {
        const auto status = juce::StringArray::fromLines (task.getChildFile ("status").loadFileAsString());
        // The first and third lines of the thread's status file, and the kernel function it waits
        // in from wchan.
        states << task.getFileName() << " " << status[0] << " " << status[2]
               << " in " << task.getChildFile ("wchan").loadFileAsString() << "\n";
    }

    return states;
}
}

std::unique_ptr<ChildProgram> ProgramFixture::startProgram (const PrivateDisplay& display, juce::String& windowId,
                                                            const std::vector<std::string>& command) const
{
    const auto started = canRunOnAMachineOfItsOwn() ? onAMachineOfItsOwn (command) : command;

    // Up to five starts, one second apart, each given exitBound to show its window.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        auto program = std::make_unique<ChildProgram> (started, programEnvironment (display));
        const auto deadline = juce::Time::getMillisecondCounter() + exitBound;

        // Each pass waits up to 200 ms for a window whose title starts "Pelto digital". It stops
        // at the deadline or once the program exits.
        while (juce::Time::getMillisecondCounter() < deadline && ! program->waitForExit (0))
        {
            if (const auto found = display.waitForWindow ("^Pelto digital", 200))
            {
                windowId = *found;
                return program;
            }
        }

        // Handed over to another instance: no message, exit code 0.
        if (program->waitForExit (0) != 0 || program->getOutput().isNotEmpty())
        {
            // What the display held and where the program's threads waited,
            // for a window that never showed.
            const auto windows = display.runTool ({ "xwininfo", "-root", "-tree" });
            ADD_FAILURE_AT (__FILE__, __LINE__) << "no main window; output:\n" << program->getOutput()
                                                << "windows on the display:\n" << windows.value_or ("(none)")
                                                << "the program's threads:\n" << threadStates (program->getPid());
            return nullptr;
        }

        juce::Thread::sleep (1000);
    }

    ADD_FAILURE_AT (__FILE__, __LINE__) << "another instance of the program kept running";
    return nullptr;
}

bool ProgramFixture::waitFor (const std::function<bool()>& condition)
{
    // The condition is checked every 100 ms. There is no last check after the deadline, so the
    // result is false unless it held before then.
    const auto deadline = juce::Time::getMillisecondCounter() + exitBound;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        if (condition())
            return true;

        juce::Thread::sleep (100);
    }

    return false;
}

std::optional<int> ProgramFixture::quit (ChildProgram& program)
{
    const auto deadline = juce::Time::getMillisecondCounter() + exitBound;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        // Resent each second because a quit can be refused. A failed send stops the loop, and the
        // final call collects an exit that already happened.
        if (! program.sendSignal (SIGTERM))
            break;

        if (const auto exitCode = program.waitForExit (1000))
            return exitCode;
    }

    return program.waitForExit (0);
}

std::vector<std::string> ProgramFixture::underStrace (const std::string& injection) const
{
    const auto sanitizerOptions = juce::SystemStats::getEnvironmentVariable ("ASAN_OPTIONS", {});

    // With -ff and -o, each thread writes its own trace.<tid> file. -E sets ASAN_OPTIONS for the
    // traced program only. The program runs as strace's child, which is why childOf exists.
    return { "strace", "-ff", "-o", traces.getFile().getChildFile ("trace").getFullPathName().toStdString(),
             "-E", ("ASAN_OPTIONS=" + sanitizerOptions + ":detect_leaks=0").toStdString(),
             "-e", "trace=fsync,rename,renameat,renameat2,link,unlink", "-e", injection,
             PELTO_PROGRAM };
}

juce::Array<juce::File> ProgramFixture::newFiles() const
{
    // Only the folder itself is searched. The leading dot and the .new ending must both match, so
    // names the user might choose are told apart only by this pattern.
    return preferencesFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, ".PreferencesData.xml.*.new");
}

bool ProgramFixture::waitForANewFile() const
{
    const auto deadline = juce::Time::getMillisecondCounter() + exitBound;

    // Checked before the deadline, so a new file already present returns true at once; after that
    // it polls every 10 ms.
    while (newFiles().isEmpty())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::Thread::sleep (10);
    }

    return true;
}

pid_t childOf (pid_t parent)
{
    // The main thread's children file lists child pids separated by spaces. child stays -1 when
    // the file cannot be opened or lists none.
    std::ifstream children ("/proc/" + std::to_string (parent) + "/task/" + std::to_string (parent) + "/children");
    pid_t child = -1;
    children >> child;
    return child;
}

void PrivateTmpFixture::SetUp()
{
    // Skips the whole test, before any program starts.
    if (! canRunOnAMachineOfItsOwn())
        GTEST_SKIP() << "each program needs a /var/tmp of its own, and only root can mount one (unshare -m)";
}

std::vector<std::string> PrivateTmpFixture::onTheMachineOf (const ChildProgram& program, std::vector<std::string> command)
{
    // nsenter joins that process's mount namespace, so the command sees its private /var/tmp. The
    // runtime folder set here is the same one onAMachineOfItsOwn made there.
    command.insert (command.begin(), { "nsenter", "-t", std::to_string (program.getPid()), "-m",
                                       "env", "XDG_RUNTIME_DIR=/var/tmp/runtime" });
    return command;
}
}
