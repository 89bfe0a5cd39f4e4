/*
 * Delivers termination signals to a receiver through a pipe. The handler writes the signal number
 * as one byte to the write end, found through a global atomic. A JUCE thread blocks reading the
 * other end and calls the receiver once per byte. Construction makes the pipe, starts the thread
 * and only then installs the handlers, keeping the previous actions. Destruction restores them,
 * clears the global and wakes the thread with a zero byte so it returns.
 */
#include "platform/TerminationSignalWatcher.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform
{
namespace
{
// The write end of the current watcher's pipe, for the handler.
std::atomic<int> signalPipe { -1 };

// The byte that tells the thread to stop; any other is a signal number.
constexpr unsigned char stopByte = 0;

void writeSignalNumber (int signalNumber)
{
    // errno is restored because the interrupted code may be between a failing call and reading
    // errno.
    const auto savedErrno = errno;
    // None of the watched signal numbers is 0, so a signal byte never reads as stopByte.
    const auto byte = static_cast<unsigned char> (signalNumber);

    // Async-signal-safe; a full pipe already holds a request.
    if (const auto descriptor = signalPipe.load(); descriptor >= 0)
        [[maybe_unused]] const auto written = ::write (descriptor, &byte, 1);

    errno = savedErrno;
}

std::array<int, 2> makePipe()
{
    std::array<int, 2> ends { -1, -1 };

    if (::pipe2 (ends.data(), O_CLOEXEC) != 0)
        return { -1, -1 };

    // The handler must never wait.
    ::fcntl (ends[1], F_SETFL, O_NONBLOCK);
    return ends;
}
}

TerminationSignalWatcher::TerminationSignalWatcher (Receiver receiverToUse)
    : TerminationSignalWatcher (makePipe(), std::move (receiverToUse))
{
}

TerminationSignalWatcher::TerminationSignalWatcher (std::array<int, 2> pipeEnds, Receiver receiverToUse)
    : juce::Thread ("TerminationSignalWatcher"),
      reader (pipeEnds[0]),
      writer (pipeEnds[1]),
      receiver (std::move (receiverToUse))
{
    if (! reader.isValid() || ! startThread())
        return;

    // Only one watcher may own the global pipe at a time.
    jassert (signalPipe.load() < 0);
    signalPipe = writer.get();

    struct sigaction action {};
    action.sa_handler = writeSignalNumber;
    // SA_RESTART lets system calls in other threads that a watched signal interrupts resume
    // instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset (&action.sa_mask);

    watching = true;

    // watching stays true only if every sigaction call succeeded.
    for (size_t index = 0; index < std::size (watchedSignals); ++index)
        if (::sigaction (watchedSignals[index], &action, &previousActions[index]) != 0)
            watching = false;
}

void TerminationSignalWatcher::ignoreAfterwards()
{
    for (auto& previous : previousActions)
    {
        previous = {};
        previous.sa_handler = SIG_IGN;
        sigemptyset (&previous.sa_mask);
    }
}

TerminationSignalWatcher::~TerminationSignalWatcher()
{
    if (watching)
        for (size_t index = 0; index < std::size (watchedSignals); ++index)
            ::sigaction (watchedSignals[index], &previousActions[index], nullptr);

    // The global is cleared only if it still names this watcher's pipe.
    if (signalPipe.load() == writer.get())
        signalPipe = -1;

    if (isThreadRunning())
    {
        // The zero byte makes run return; stopThread with -1 then waits for that without a
        // timeout.
        [[maybe_unused]] const auto written = ::write (writer.get(), &stopByte, 1);
        stopThread (-1);
    }
}

void TerminationSignalWatcher::run()
{
    for (;;)
    {
        unsigned char byte = stopByte;
        const auto got = ::read (reader.get(), &byte, 1);

        // An interrupted read is retried. End of file, any other error or the stop byte end the
        // thread.
        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0 || byte == stopByte)
            return;

        receiver (byte);
    }
}
}
