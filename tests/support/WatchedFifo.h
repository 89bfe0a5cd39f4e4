#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace pelto_test
{
// A FIFO at a path, for code that must never wait for a writer. Should the
// code under test still hang opening it after a bound, a writer opens it
// for every waiting reader so that the test ends, and finish() tells.
class WatchedFifo
{
public:
    explicit WatchedFifo (const juce::File& path);
    ~WatchedFifo();

    WatchedFifo (const WatchedFifo&) = delete;
    WatchedFifo& operator= (const WatchedFifo&) = delete;

    bool wasMade() const { return made; }

    // Call once the code under test has returned: true when no reader had
    // to be let go.
    bool finish();

private:
    void watch();

    juce::File path;
    bool made = false;
    std::mutex mutex;
    std::condition_variable finishing;
    bool finished = false;
    bool readerLetGo = false;
    std::thread watchdog;
};
}
