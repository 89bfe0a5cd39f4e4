#include "support/WatchedFifo.h"

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelto_test
{
namespace
{
// Only a reader that hangs makes the watchdog wait this long.
constexpr auto hangBound = std::chrono::seconds (10);
constexpr auto retryInterval = std::chrono::milliseconds (100);
}

WatchedFifo::WatchedFifo (const juce::File& fifoPath)
    : path (fifoPath)
{
    made = ::mkfifo (path.getFullPathName().toRawUTF8(), 0600) == 0;

    if (made)
        watchdog = std::thread ([this] { watch(); });
}

WatchedFifo::~WatchedFifo()
{
    finish();
    path.deleteFile();
}

bool WatchedFifo::finish()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        finished = true;
    }
    finishing.notify_all();

    if (watchdog.joinable())
        watchdog.join();

    return ! readerLetGo;
}

void WatchedFifo::watch()
{
    std::unique_lock<std::mutex> lock (mutex);

    if (finishing.wait_for (lock, hangBound, [this] { return finished; }))
        return;

    // Every reader that waits is let go, as the code may open the FIFO more
    // than once; without a reader, a non-blocking open for writing fails.
    while (! finished)
    {
        const auto writer = ::open (path.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);

        if (writer >= 0)
        {
            ::close (writer);
            readerLetGo = true;
        }

        finishing.wait_for (lock, retryInterval, [this] { return finished; });
    }
}
}
