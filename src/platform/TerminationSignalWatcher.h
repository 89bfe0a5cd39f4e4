#pragma once

#include "platform/FileDescriptor.h"

#include <juce_core/juce_core.h>

#include <array>
#include <csignal>
#include <iterator>
#include <functional>

namespace platform
{
// Turns the signals that ask the program to end (SIGTERM at log-out and
// shut-down, SIGHUP when the terminal goes, SIGINT from the keyboard) into
// calls of the receiver on this watcher's thread. The handler does nothing
// but write one byte into a pipe; the thread sleeps on the pipe's other end,
// so the idle program is never woken. One watcher at a time; while it lives
// the signals no longer end the process by themselves.
class TerminationSignalWatcher : private juce::Thread
{
public:
    using Receiver = std::function<void (int signalNumber)>;

    explicit TerminationSignalWatcher (Receiver receiver);

    // Puts the previous handlers back, then stops the thread.
    ~TerminationSignalWatcher() override;

    // False when the pipe, a handler or the thread could not be set up; the
    // signals then keep their previous handling.
    bool isWatching() const { return watching; }

    // Once the watcher goes, the signals are ignored instead of getting
    // their previous handling back: for a program whose quit is under way
    // and which still has its preferences to write.
    void ignoreAfterwards();

    static constexpr int watchedSignals[] { SIGTERM, SIGHUP, SIGINT };

private:
    TerminationSignalWatcher (std::array<int, 2> pipeEnds, Receiver receiver);

    void run() override;

    FileDescriptor reader;
    FileDescriptor writer;
    Receiver receiver;
    struct sigaction previousActions[std::size (watchedSignals)] {};
    bool watching = false;

    JUCE_DECLARE_NON_COPYABLE (TerminationSignalWatcher)
};
}
