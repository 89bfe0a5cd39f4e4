#pragma once

#include "platform/FileDescriptor.h"

#include <atomic>

namespace platform
{
// A flag that, once raised, stays raised and keeps a descriptor readable, so
// that a thread waiting in poll() on that descriptor wakes at once.
class CancelEvent
{
public:
    CancelEvent();

    // Callable from any thread.
    void raise();
    bool isRaised() const { return raised; }

    // Readable once raised; -1 when no eventfd could be made (waits then end
    // within their own bounded time-out and look at the flag).
    int getDescriptor() const { return descriptor.get(); }

private:
    std::atomic<bool> raised { false };
    FileDescriptor descriptor;
};
}
