#pragma once

#include <functional>
#include <memory>

namespace platform
{
enum class ThreadPriority
{
    normal,
    timeCritical
};

// One operating-system thread running one function. A time-critical thread
// asks for real-time scheduling; a user without that right gets a thread of
// normal priority instead of none.
class NativeThread
{
public:
    explicit NativeThread (std::function<void()> body);
    ~NativeThread();

    NativeThread (const NativeThread&) = delete;
    NativeThread& operator= (const NativeThread&) = delete;

    // Starts the thread once; false when no thread could be made.
    bool start (ThreadPriority priority);

    // Waits without a time-out until the function has returned.
    void join();

    bool isRunning() const;

private:
    struct Native;
    std::function<void()> body;
    std::unique_ptr<Native> native;
};
}
