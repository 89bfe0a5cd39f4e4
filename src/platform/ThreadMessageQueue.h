#pragma once

#include <cstdint>

namespace platform
{
// Each thread has its own message queue, made the first time the thread
// reads it. Messages posted to a thread that has no queue yet are refused,
// as Windows does: a thread that others will post to reads its queue once
// (PeekMessageW with PM_NOREMOVE) before it lets them know it is ready.
using ThreadId = std::uint32_t;

struct MSG
{
    unsigned int message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

constexpr unsigned int PM_NOREMOVE = 0;
constexpr unsigned int PM_REMOVE = 1;

// A small number that names the calling thread for as long as it lives;
// never 0 and never given to another thread.
ThreadId GetCurrentThreadId();

// Waits for the next message of the calling thread's queue and takes it.
bool GetMessageW (MSG* message);

// Looks at (PM_NOREMOVE) or takes (PM_REMOVE) the next message without
// waiting; false when the queue is empty. Makes the queue if needed.
bool PeekMessageW (MSG* message, unsigned int removeMessage);

// False when the thread does not exist or has not made its queue yet.
bool PostThreadMessageW (ThreadId thread, unsigned int message, std::uintptr_t wParam, std::intptr_t lParam);
}
