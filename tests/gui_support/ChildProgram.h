#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pelto_gui_test
{
// A program run as a child process with changes to this process's
// environment (a value of nullopt unsets the variable), its standard output
// and error going to one file. Killed if still running when it goes.
class ChildProgram
{
public:
    using Environment = std::map<std::string, std::optional<std::string>>;

    // The descriptor given, if any, stays open in the child.
    ChildProgram (const std::vector<std::string>& arguments, const Environment& environment,
                  int inheritedDescriptor = -1);
    ~ChildProgram();

    ChildProgram (const ChildProgram&) = delete;
    ChildProgram& operator= (const ChildProgram&) = delete;

    bool isStarted() const { return pid > 0; }
    pid_t getPid() const { return pid; }
    bool sendSignal (int signalNumber) const;

    // The exit code, or 128 + the signal that ended it; nothing when it is
    // still running after the time-out.
    std::optional<int> waitForExit (int timeoutMilliseconds);

    // What it wrote to standard output and error so far.
    juce::String getOutput() const;

    // Runs a program to its end and gives its output; empty when it failed or
    // ran past the time-out.
    static std::optional<juce::String> run (const std::vector<std::string>& arguments,
                                            const Environment& environment, int timeoutMilliseconds = 20000);

private:
    juce::TemporaryFile output;
    pid_t pid = -1;
    std::optional<int> exitStatus;
};

// This test program's own file, to run it again as a child. Not JUCE's
// current executable file: that is argv[0] taken against the current folder,
// which JUCE's native file chooser changes for good.
juce::File getTestProgramFile();

// What a desktop runs on its X server: a window manager ("none" for none), a
// 30-pixel panel at the bottom (tint2) that the window manager keeps windows
// off, and the display scale that GNOME would set (JUCE reads it through
// gsettings), on a screen of the size given in device pixels.
struct Desktop
{
    std::string windowManager = "openbox";
    bool panel = false;
    int scale = 1;
    int screenWidth = 1280;
    int screenHeight = 1024;
};

// An X server of its own (Xvfb) with the desktop asked for, on a display
// number the server picks itself: tests that run at the same time never
// share it.
class PrivateDisplay
{
public:
    // With openbox, or with nothing but the server.
    explicit PrivateDisplay (bool withWindowManager);
    explicit PrivateDisplay (const Desktop& desktop);
    ~PrivateDisplay();

    const Desktop& getDesktop() const { return desktop; }

    // The work area the window manager leaves (_NET_WORKAREA), or the whole
    // screen, in device pixels.
    juce::Rectangle<int> getWorkArea() const;

    // Empty when the server or the window manager did not come up.
    const std::string& getName() const { return name; }

    // Runs an X tool (xdotool, wmctrl, xwininfo) on this display.
    std::optional<juce::String> runTool (std::vector<std::string> arguments) const;

    // The X window that holds a title matching the pattern (xdotool's
    // regular expression), polled until one is there (and shown, unless
    // asked otherwise) or the time-out; "--class" as the field matches the
    // window's class instead.
    std::optional<juce::String> waitForWindow (const std::string& titlePattern, int timeoutMilliseconds = 20000,
                                               const std::string& field = "--name", bool onlyVisible = true) const;

    // The window's client area in screen coordinates (xwininfo).
    std::optional<juce::Rectangle<int>> getWindowArea (const juce::String& windowId) const;

    // Where the window manager's frame around the window begins: its
    // client area's top left less the frame's left and top extents.
    std::optional<juce::Point<int>> getFrameOrigin (const juce::String& windowId) const;

    // The whole of the window manager's frame around the window, title bar
    // and borders included (_NET_FRAME_EXTENTS).
    std::optional<juce::Rectangle<int>> getFrameArea (const juce::String& windowId) const;

    // The frame as above, or where the window manager sets no extents, its
    // own window around the client (the client itself with none).
    std::optional<juce::Rectangle<int>> getOuterFrameArea (const juce::String& windowId) const;

    // The managed windows from the bottom of the stack to its top.
    juce::StringArray getStackingOrder() const;

    // The window manager's process, to slow it down; -1 without one.
    pid_t getWindowManagerPid() const { return windowManager != nullptr ? windowManager->getPid() : -1; }

private:
    bool startDesktop();

    Desktop desktop;
    juce::TemporaryFile panelSettings { ".tint2rc" };
    std::unique_ptr<ChildProgram> server;
    std::unique_ptr<ChildProgram> windowManager;
    std::unique_ptr<ChildProgram> panel;
    std::string name;
};
}
