/*
 * Starts and supervises child processes for GUI tests, and runs a private X display with an
 * optional window manager and panel. ChildProgram forks and execs a command with a changed
 * environment, sends its output to a temporary file and reaps it through waitForExit; its
 * destructor kills a child that is still running. PrivateDisplay starts Xvfb as a ChildProgram and
 * reads the display number from a pipe. It then waits in turn for the server, the window manager
 * and the panel. Afterwards it answers questions about windows by running xprop, xwininfo or
 * xdotool on that display and parsing their text. Teardown stops the panel, then the window
 * manager, then the server.
 */
#include "gui_support/ChildProgram.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>

extern char** environ;

namespace pelto_gui_test
{
namespace
{
// This process's environment with the changes, made before fork: a forked
// child of a threaded process may call only async-signal-safe functions.
std::vector<std::string> makeEnvironment (const ChildProgram::Environment& changes)
{
    // Drops every inherited entry whose name has a change, then adds each change that has a value;
    // a change without a value therefore removes the variable. For example, {DISPLAY: ":5"}
    // replaces any DISPLAY with DISPLAY=:5.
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

// Whether a client (a window manager) has the root window's children
// redirected to itself: the server tells every client which events any of
// them selected, so asking takes nothing from the window manager.
bool redirectsTopLevelWindows (const std::string& display)
{
    // xcb_disconnect is the deleter, so the connection is closed on every return, including after
    // an error.
    std::unique_ptr<xcb_connection_t, void (*) (xcb_connection_t*)> connection (xcb_connect (display.c_str(), nullptr), xcb_disconnect);

    // An unreachable display counts as not redirected, so the caller's wait simply keeps polling.
    if (xcb_connection_has_error (connection.get()) != 0)
        return false;

    // The first screen's root window; Xvfb is started here with one screen.
    const auto root = xcb_setup_roots_iterator (xcb_get_setup (connection.get())).data->root;
    std::unique_ptr<xcb_get_window_attributes_reply_t, void (*) (void*)> attributes (
        xcb_get_window_attributes_reply (connection.get(), xcb_get_window_attributes (connection.get(), root), nullptr), std::free);

    // all_event_masks is the union of every client's selection on the root; a null reply counts as
    // not redirected.
    return attributes != nullptr && (attributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
}

// The pointers point into texts, so texts must outlive them and stay unchanged; the trailing null
// is the terminator that exec requires.
std::vector<char*> pointersTo (std::vector<std::string>& texts)
{
    std::vector<char*> pointers;

    for (auto& text : texts)
        pointers.push_back (text.data());

    pointers.push_back (nullptr);
    return pointers;
}

// Everything the child needs (environment, argv, descriptors) is built before fork. Returns -1 if
// either file fails to open, and whatever fork returns otherwise, which includes -1.
pid_t startChild (std::vector<std::string> arguments, const ChildProgram::Environment& environment,
                  const juce::File& outputFile, int inheritedDescriptor)
{
    auto environmentEntries = makeEnvironment (environment);
    const auto argv = pointersTo (arguments);
    const auto envp = pointersTo (environmentEntries);
    // O_CLOEXEC keeps these out of other programs; the dup2 copies onto 0–2 do not carry the flag,
    // so only they survive exec.
    const auto outputDescriptor = ::open (outputFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const auto devNull = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);

    if (outputDescriptor < 0 || devNull < 0)
        return -1;

    const auto pid = ::fork();

    // In the child: stdin comes from /dev/null, and stdout and stderr share the output file.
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
        // Handlers set in the test process would otherwise stay installed in the child until exec,
        // where ignored signals stay ignored.
        defaultAction.sa_handler = SIG_DFL;

        for (const auto signalNumber : { SIGTERM, SIGHUP, SIGINT, SIGPIPE })
            ::sigaction (signalNumber, &defaultAction, nullptr);

        // The signal mask survives fork and exec, so it is cleared so that SIGTERM from the
        // destructors reaches the program.
        sigset_t none;
        sigemptyset (&none);
        ::sigprocmask (SIG_SETMASK, &none, nullptr);

        ::execvpe (argv[0], argv.data(), envp.data());
        ::_exit (127);
    }

    ::close (outputDescriptor);
    ::close (devNull);
    // The parent drops its copies, because the child now holds its own.
    return pid;
}
}

ChildProgram::ChildProgram (const std::vector<std::string>& arguments, const Environment& environment,
                            int inheritedDescriptor)
    : output (".txt")
{
    // If the start fails, pid is -1, and sendSignal and waitForExit then do nothing.
    pid = startChild (arguments, environment, output.getFile(), inheritedDescriptor);
}

ChildProgram::~ChildProgram()
{
    // Only a child whose exit was never recorded is killed, then reaped so that it is not left as
    // a zombie.
    if (pid > 0 && ! exitStatus)
    {
        ::kill (pid, SIGKILL);
        waitForExit (10000);
    }
}

bool ChildProgram::sendSignal (int signalNumber) const
{
    // Once an exit is recorded, the pid may belong to another process, so no signal is sent.
    return pid > 0 && ! exitStatus && ::kill (pid, signalNumber) == 0;
}

std::optional<int> ChildProgram::waitForExit (int timeoutMilliseconds)
{
    // For example, a timeout of 10000 ms polls waitpid every 10 ms until the child exits or 10 s
    // have passed.
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMilliseconds);

    while (pid > 0 && ! exitStatus)
    {
        int status = 0;
        const auto result = ::waitpid (pid, &status, WNOHANG);

        // A normal exit gives its code and a signal gives 128 plus its number, so SIGKILL (9)
        // gives 137; once recorded, later calls return it at once.
        if (result == pid)
            exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        else if (result < 0 && errno != EINTR)
            break;
        else if (juce::Time::getMillisecondCounter() >= deadline)
            break;
        else
            juce::Thread::sleep (10);
    }

    // nullopt on timeout, on a waitpid error other than EINTR, or when the child never started.
    return exitStatus;
}

juce::String ChildProgram::getOutput() const
{
    // Reads the whole file on each call, so a child that is still running gives its output so far.
    return output.getFile().loadFileAsString();
}

std::optional<juce::String> ChildProgram::run (const std::vector<std::string>& arguments,
                                               const Environment& environment, int timeoutMilliseconds)
{
    ChildProgram program (arguments, environment);

    // A timeout and a failed start both give nullopt, which also compares unequal to 0; the
    // program is killed on return if it is still running.
    if (program.waitForExit (timeoutMilliseconds) != 0)
        return std::nullopt;

    return program.getOutput();
}

PrivateDisplay::PrivateDisplay (bool withWindowManager)
    : PrivateDisplay (Desktop { withWindowManager ? "openbox" : "none" })
{
}

// If any step fails, name is cleared so that callers see no display; children already started are
// stopped by the destructor.
PrivateDisplay::PrivateDisplay (const Desktop& desktopToRun)
    : desktop (desktopToRun)
{
    if (startDesktop())
        return;

    name.clear();
}

bool PrivateDisplay::startDesktop()
{
    // Both ends are close-on-exec, so neither leaks into the server or the tools.
    int ends[2];

    if (::pipe2 (ends, O_CLOEXEC) != 0)
        return false;

    // Xvfb picks a free display number and writes it into the pipe. The
    // write end must survive exec, so it is duplicated without CLOEXEC.
    const auto writeEnd = ::fcntl (ends[1], F_DUPFD, 3);
    // For example, a 1280 by 1024 screen gives "1280x1024x24", a depth of 24.
    const auto screen = std::to_string (desktop.screenWidth) + "x" + std::to_string (desktop.screenHeight) + "x24";
    // Without -noreset the server starts over whenever its last client
    // leaves: a client that connects right then (the window manager after
    // the first probe) is refused.
    server = std::make_unique<ChildProgram> (std::vector<std::string> { "Xvfb", "-displayfd", std::to_string (writeEnd),
                                                                        "-screen", "0", screen, "-nolisten", "tcp",
                                                                        "-noreset" },
                                             ChildProgram::Environment {}, writeEnd);
    ::close (writeEnd);
    ::close (ends[1]);

    // Reads the number one byte at a time until a newline, end of file or 20 s without data; end
    // of file comes only because the parent closed both of its write ends.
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

    // No number means the server never got a display, so nothing else is started.
    if (number.empty())
        return false;

    name = ":" + number;
    // One 20 s deadline is shared by every wait below, not given to each one.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    // Checks the condition every 50 ms and gives up once the shared deadline has passed.
    const auto waitFor = [deadline] (const std::function<bool()>& condition)
    {
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            juce::Thread::sleep (50);
        }

        return true;
    };

    // Taking connections once a client gets through.
    if (! waitFor ([this] { return runTool ({ "xdpyinfo" }).has_value(); }))
        return false;

    if (desktop.windowManager != "none")
    {
        // openbox is run with --sm-disable; any other name is run with no arguments.
        auto command = desktop.windowManager == "openbox" ? std::vector<std::string> { "openbox", "--sm-disable" }
                                                          : std::vector<std::string> { desktop.windowManager };
        windowManager = std::make_unique<ChildProgram> (command, ChildProgram::Environment { { "DISPLAY", name } });

        // Up once it redirects the root window's children to itself (twm
        // announces itself no other way), and once one that follows the
        // desktop conventions has announced itself there.
        if (! waitFor ([this] { return redirectsTopLevelWindows (name); })
            || (desktop.windowManager != "twm" && ! waitFor ([this] { return runTool ({ "wmctrl", "-m" }).has_value(); })))
            return false;
    }

    if (desktop.panel)
    {
        // The panel height is 30 * scale pixels; strut_policy follow_size has the window manager
        // reserve that height, so the work area shrinks by it.
        panelSettings.getFile().replaceWithText ("panel_position = bottom center horizontal\n"
                                                 "panel_size = 100% " + juce::String (30 * desktop.scale) + "\n"
                                                 "strut_policy = follow_size\n"
                                                 "panel_items = T\n");
        panel = std::make_unique<ChildProgram> (std::vector<std::string> { "tint2", "-c", panelSettings.getFile().getFullPathName().toStdString() },
                                                ChildProgram::Environment { { "DISPLAY", name } });

        // Up once the window manager keeps windows off it.
        if (! waitFor ([this] { return getWorkArea().getBottom() == desktop.screenHeight - 30 * desktop.scale; }))
            return false;
    }

    return true;
}

juce::Rectangle<int> PrivateDisplay::getWorkArea() const
{
    // "_NET_WORKAREA(CARDINAL) = 0, 0, 1280, 994, ..."
    if (const auto property = runTool ({ "xprop", "-root", "_NET_WORKAREA" }); property && property->contains ("="))
    {
        // Splits the text after "=" at commas; the first four values are taken as x, y, width and
        // height.
        const auto values = juce::StringArray::fromTokens (property->fromFirstOccurrenceOf ("=", false, false), ",", {});

        if (values.size() >= 4)
            return { values[0].trim().getIntValue(), values[1].trim().getIntValue(),
                     values[2].trim().getIntValue(), values[3].trim().getIntValue() };
    }

    // Without the property, or with fewer than four values, the whole screen is given as the work
    // area.
    return { desktop.screenWidth, desktop.screenHeight };
}

PrivateDisplay::~PrivateDisplay()
{
    // Stops in the reverse of the start order; a program that was never started or has already
    // exited is skipped. Whatever is still running after 10 s is killed by its ChildProgram
    // destructor.
    for (auto* program : { panel.get(), windowManager.get(), server.get() })
    {
        if (program != nullptr && program->sendSignal (SIGTERM))
            program->waitForExit (10000);
    }
}

std::optional<juce::String> PrivateDisplay::runTool (std::vector<std::string> arguments) const
{
    // Each tool runs on this display only; any non-zero exit or timeout gives nullopt.
    return ChildProgram::run (arguments, { { "DISPLAY", name } });
}

std::optional<juce::String> PrivateDisplay::waitForWindow (const std::string& titlePattern, int timeoutMilliseconds,
                                                           const std::string& field, bool onlyVisible) const
{
    // Searches at least once, even with a zero timeout, and retries every 50 ms.
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMilliseconds);

    for (;;)
    {
        auto search = onlyVisible ? std::vector<std::string> { "xdotool", "search", "--onlyvisible", field, titlePattern }
                                  : std::vector<std::string> { "xdotool", "search", field, titlePattern };

        // Returns the first id in the output when there are several matches.
        if (const auto found = runTool (search))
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
        // A label that is absent gives 0, because the empty text after it parses as 0.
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

    // The property order is left, right, top, bottom, while BorderSize takes top, left, bottom,
    // right. For example, an area of (100, 50, 400, 300) with extents 1, 1, 20, 1 grows to (99,
    // 30, 402, 321).
    return juce::BorderSize<int> (values[2].trim().getIntValue(), values[0].trim().getIntValue(),
                                  values[3].trim().getIntValue(), values[1].trim().getIntValue()).addedTo (*area);
}

std::optional<juce::Rectangle<int>> PrivateDisplay::getOuterFrameArea (const juce::String& windowId) const
{
    // Falls back to walking up the window tree when the window manager sets no frame extents.
    if (const auto frame = getFrameArea (windowId))
        return frame;

    // Up to the child of the root window that holds the client.
    auto window = windowId;

    for (;;)
    {
        const auto tree = runTool ({ "xwininfo", "-children", "-id", window.toStdString() });

        if (! tree)
            return std::nullopt;

        // "  Parent window id: 0x400005 (has no name)", or "... (the root window) ..."
        const auto parentLine = tree->fromFirstOccurrenceOf ("Parent window id:", false, false).upToFirstOccurrenceOf ("\n", false, false);

        if (parentLine.contains ("(the root window)"))
            break;

        // The parent's hex id is turned into decimal, the form in which ids are passed around in
        // this file.
        window = juce::String (parentLine.trim().upToFirstOccurrenceOf (" ", false, false).getHexValue64());
    }

    const auto area = getWindowArea (window);
    const auto info = runTool ({ "xwininfo", "-id", window.toStdString() });

    if (! area || ! info)
        return std::nullopt;

    // xwininfo gives the corner outside the border, and the size within.
    const auto border = info->fromFirstOccurrenceOf ("Border width:", false, false).upToFirstOccurrenceOf ("\n", false, false).trim().getIntValue();
    // For example, a 400 by 300 window with a border of 2 gives 404 by 304 at the same corner.
    return area->withSize (area->getWidth() + 2 * border, area->getHeight() + 2 * border);
}

std::optional<juce::Point<int>> PrivateDisplay::getFrameOrigin (const juce::String& windowId) const
{
    // No fallback here: without frame extents there is no origin.
    if (const auto frame = getFrameArea (windowId))
        return frame->getPosition();

    return std::nullopt;
}

juce::StringArray PrivateDisplay::getStackingOrder() const
{
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400001, 0x600007",
    // given back in decimal as xdotool gives them.
    juce::StringArray order;

    // An absent property gives an empty list, and empty tokens are skipped.
    if (const auto stacking = runTool ({ "xprop", "-root", "_NET_CLIENT_LIST_STACKING" }))
        for (const auto& id : juce::StringArray::fromTokens (stacking->fromFirstOccurrenceOf ("#", false, false), ",", {}))
            if (id.trim().isNotEmpty())
                order.add (juce::String (id.trim().getHexValue64()));

    return order;
}

juce::File getTestProgramFile()
{
    // Uses /proc, so it resolves only where that Linux link exists.
    return juce::File ("/proc/self/exe").getLinkedTarget();
}
}
