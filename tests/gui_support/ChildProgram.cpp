#include "gui_support/ChildProgram.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pelto_gui_test
{
namespace
{
// This process's environment with the changes, made before fork: a forked
// child of a threaded process may call only async-signal-safe functions.
std::vector<std::string> makeEnvironment (const ChildProgram::Environment& changes)
{
    std::vector<std::string> entries;

    for (auto** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text (*entry);

        if (changes.count (text.substr (0, text.find ('='))) == 0)
            entries.push_back (text);
    }

    for (const auto& [variable, value] : changes)
        if (value)
            entries.push_back (variable + "=" + *value);

    return entries;
}

std::vector<char*> pointersTo (std::vector<std::string>& texts)
{
    std::vector<char*> pointers;

    for (auto& text : texts)
        pointers.push_back (text.data());

    pointers.push_back (nullptr);
    return pointers;
}

pid_t startChild (std::vector<std::string> arguments, const ChildProgram::Environment& environment,
                  const juce::File& outputFile, int inheritedDescriptor)
{
    auto environmentEntries = makeEnvironment (environment);
    const auto argv = pointersTo (arguments);
    const auto envp = pointersTo (environmentEntries);
    const auto outputDescriptor = ::open (outputFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const auto devNull = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);

    if (outputDescriptor < 0 || devNull < 0)
        return -1;

    const auto pid = ::fork();

    if (pid == 0)
    {
        ::dup2 (devNull, STDIN_FILENO);
        ::dup2 (outputDescriptor, STDOUT_FILENO);
        ::dup2 (outputDescriptor, STDERR_FILENO);

        // A test program's own descriptors (its X connection among them)
        // stay with it; only the one asked for is handed on.
        for (int descriptor = 3; descriptor < 1024; ++descriptor)
            if (descriptor != inheritedDescriptor)
                ::close (descriptor);

        // The child starts with the default handling of every signal.
        struct sigaction defaultAction {};
        defaultAction.sa_handler = SIG_DFL;

        for (const auto signalNumber : { SIGTERM, SIGHUP, SIGINT, SIGPIPE })
            ::sigaction (signalNumber, &defaultAction, nullptr);

        sigset_t none;
        sigemptyset (&none);
        ::sigprocmask (SIG_SETMASK, &none, nullptr);

        ::execvpe (argv[0], argv.data(), envp.data());
        ::_exit (127);
    }

    ::close (outputDescriptor);
    ::close (devNull);
    return pid;
}
}

ChildProgram::ChildProgram (const std::vector<std::string>& arguments, const Environment& environment,
                            int inheritedDescriptor)
    : output (".txt")
{
    pid = startChild (arguments, environment, output.getFile(), inheritedDescriptor);
}

ChildProgram::~ChildProgram()
{
    if (pid > 0 && ! exitStatus)
    {
        ::kill (pid, SIGKILL);
        waitForExit (10000);
    }
}

bool ChildProgram::sendSignal (int signalNumber) const
{
    return pid > 0 && ! exitStatus && ::kill (pid, signalNumber) == 0;
}

std::optional<int> ChildProgram::waitForExit (int timeoutMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMilliseconds);

    while (pid > 0 && ! exitStatus)
    {
        int status = 0;
        const auto result = ::waitpid (pid, &status, WNOHANG);

        if (result == pid)
            exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        else if (result < 0 && errno != EINTR)
            break;
        else if (juce::Time::getMillisecondCounter() >= deadline)
            break;
        else
            juce::Thread::sleep (10);
    }

    return exitStatus;
}

juce::String ChildProgram::getOutput() const
{
    return output.getFile().loadFileAsString();
}

std::optional<juce::String> ChildProgram::run (const std::vector<std::string>& arguments,
                                               const Environment& environment, int timeoutMilliseconds)
{
    ChildProgram program (arguments, environment);

    if (program.waitForExit (timeoutMilliseconds) != 0)
        return std::nullopt;

    return program.getOutput();
}

PrivateDisplay::PrivateDisplay (bool withWindowManager)
{
    int ends[2];

    if (::pipe2 (ends, O_CLOEXEC) != 0)
        return;

    // Xvfb picks a free display number and writes it into the pipe. The
    // write end must survive exec, so it is duplicated without CLOEXEC.
    const auto writeEnd = ::fcntl (ends[1], F_DUPFD, 3);
    // Without -noreset the server starts over whenever its last client
    // leaves: a client that connects right then (the window manager after
    // the first probe) is refused.
    server = std::make_unique<ChildProgram> (std::vector<std::string> { "Xvfb", "-displayfd", std::to_string (writeEnd),
                                                                        "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                                                        "-noreset" },
                                             ChildProgram::Environment {}, writeEnd);
    ::close (writeEnd);
    ::close (ends[1]);

    std::string number;
    pollfd readable { ends[0], POLLIN, 0 };

    while (::poll (&readable, 1, 20000) > 0)
    {
        char c = 0;

        if (::read (ends[0], &c, 1) != 1 || c == '\n')
            break;

        number += c;
    }

    ::close (ends[0]);

    if (number.empty())
        return;

    const auto display = ":" + number;
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;

    // Taking connections once a client gets through.
    while (! ChildProgram::run ({ "xdpyinfo" }, { { "DISPLAY", display } }))
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return;

        juce::Thread::sleep (50);
    }

    if (withWindowManager)
    {
        windowManager = std::make_unique<ChildProgram> (std::vector<std::string> { "openbox", "--sm-disable" },
                                                        ChildProgram::Environment { { "DISPLAY", display } });

        // Up once it announces itself on the root window.
        while (! ChildProgram::run ({ "wmctrl", "-m" }, { { "DISPLAY", display } }))
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return;

            juce::Thread::sleep (50);
        }
    }

    name = display;
}

PrivateDisplay::~PrivateDisplay()
{
    for (auto* program : { windowManager.get(), server.get() })
    {
        if (program != nullptr && program->sendSignal (SIGTERM))
            program->waitForExit (10000);
    }
}

std::optional<juce::String> PrivateDisplay::runTool (std::vector<std::string> arguments) const
{
    return ChildProgram::run (arguments, { { "DISPLAY", name } });
}

std::optional<juce::String> PrivateDisplay::waitForWindow (const std::string& titlePattern, int timeoutMilliseconds,
                                                           const std::string& field) const
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMilliseconds);

    for (;;)
    {
        if (const auto found = runTool ({ "xdotool", "search", "--onlyvisible", field, titlePattern }))
            if (const auto first = found->upToFirstOccurrenceOf ("\n", false, false).trim(); first.isNotEmpty())
                return first;

        if (juce::Time::getMillisecondCounter() > deadline)
            return std::nullopt;

        juce::Thread::sleep (50);
    }
}

std::optional<juce::Rectangle<int>> PrivateDisplay::getWindowArea (const juce::String& windowId) const
{
    const auto info = runTool ({ "xwininfo", "-id", windowId.toStdString() });

    if (! info)
        return std::nullopt;

    const auto valueOf = [&info] (const char* label)
    {
        return info->fromFirstOccurrenceOf (label, false, false).upToFirstOccurrenceOf ("\n", false, false).trim().getIntValue();
    };

    return juce::Rectangle<int> (valueOf ("Absolute upper-left X:"), valueOf ("Absolute upper-left Y:"),
                                 valueOf ("Width:"), valueOf ("Height:"));
}

std::optional<juce::Rectangle<int>> PrivateDisplay::getFrameArea (const juce::String& windowId) const
{
    const auto area = getWindowArea (windowId);
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const auto extents = runTool ({ "xprop", "-id", windowId.toStdString(), "_NET_FRAME_EXTENTS" });

    if (! area || ! extents || ! extents->contains ("="))
        return std::nullopt;

    const auto values = juce::StringArray::fromTokens (extents->fromFirstOccurrenceOf ("=", false, false), ",", {});

    if (values.size() != 4)
        return std::nullopt;

    return juce::BorderSize<int> (values[2].trim().getIntValue(), values[0].trim().getIntValue(),
                                  values[3].trim().getIntValue(), values[1].trim().getIntValue()).addedTo (*area);
}

std::optional<juce::Point<int>> PrivateDisplay::getFrameOrigin (const juce::String& windowId) const
{
    if (const auto frame = getFrameArea (windowId))
        return frame->getPosition();

    return std::nullopt;
}

juce::StringArray PrivateDisplay::getStackingOrder() const
{
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400001, 0x600007",
    // given back in decimal as xdotool gives them.
    juce::StringArray order;

    if (const auto stacking = runTool ({ "xprop", "-root", "_NET_CLIENT_LIST_STACKING" }))
        for (const auto& id : juce::StringArray::fromTokens (stacking->fromFirstOccurrenceOf ("#", false, false), ",", {}))
            if (id.trim().isNotEmpty())
                order.add (juce::String (id.trim().getHexValue64()));

    return order;
}

juce::File getTestProgramFile()
{
    return juce::File ("/proc/self/exe").getLinkedTarget();
}
}
