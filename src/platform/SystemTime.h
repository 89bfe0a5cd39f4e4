#pragma once

#include <cstdint>
#include <functional>

namespace platform
{
// Milliseconds since an arbitrary start, wrapping at 2^32.
std::uint32_t timeGetTime();

// Suspends the calling thread, or hands the pause to the sleep handler that
// a ScopedSleepHandler has installed.
void Sleep (std::uint32_t milliseconds);

// Replaces every Sleep of the process while it lives, so that tests can see
// the pauses without waiting through them.
class ScopedSleepHandler
{
public:
    using Handler = std::function<void (std::uint32_t milliseconds)>;

    explicit ScopedSleepHandler (Handler handler);
    ~ScopedSleepHandler();

    ScopedSleepHandler (const ScopedSleepHandler&) = delete;
    ScopedSleepHandler& operator= (const ScopedSleepHandler&) = delete;

private:
    Handler previous;
};
}
