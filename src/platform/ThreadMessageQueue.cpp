/*
 * Imitates Windows per-thread message queues. Each thread has a thread_local ThreadQueue that
 * makes its Queue on the first read and registers it in a global map under the thread's id.
 * Posters look the queue up there and push under the queue's own mutex. Queues are shared, so a
 * poster holding one stays valid while the owning thread exits and unregisters it.
 */
#include "platform/ThreadMessageQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace platform
{
namespace
{
struct Queue
{
    std::mutex lock;
    std::condition_variable posted;
    std::deque<MSG> messages;
};

// The queues of the threads that have made one, by thread id.
struct QueueRegistry
{
    std::mutex lock;
    // Entries are added by ThreadQueue::get and erased by ~ThreadQueue, both under this lock.
    std::map<ThreadId, std::shared_ptr<Queue>> queues;

    static QueueRegistry& get()
    {
        static QueueRegistry registry;
        return registry;
    }

    std::shared_ptr<Queue> find (ThreadId thread)
    {
        std::lock_guard<std::mutex> guard (lock);
        auto found = queues.find (thread);
        return found == queues.end() ? nullptr : found->second;
    }
};

// Owns the calling thread's queue and drops it when the thread ends.
struct ThreadQueue
{
    std::shared_ptr<Queue> queue;
    ThreadId id = 0;

    Queue& get()
    {
        if (queue == nullptr)
        {
            queue = std::make_shared<Queue>();
            auto& registry = QueueRegistry::get();
            std::lock_guard<std::mutex> guard (registry.lock);
            // The queue is registered under the calling thread's id, which this object keeps so
            // that its destructor can erase that entry when the thread ends.
            registry.queues[GetCurrentThreadId()] = queue;
            id = GetCurrentThreadId();
        }

        return *queue;
    }

    ~ThreadQueue()
    {
        if (queue != nullptr)
        {
            auto& registry = QueueRegistry::get();
            std::lock_guard<std::mutex> guard (registry.lock);
            registry.queues.erase (id);
        }
    }
};

thread_local ThreadQueue currentThreadQueue;
}

ThreadId GetCurrentThreadId()
{
    // Ids start at 1 so 0 never names a thread. Each thread takes the next value once, on its
    // first call.
    static std::atomic<ThreadId> nextId { 1 };
    thread_local const ThreadId id = nextId++;
    return id;
}

bool GetMessageW (MSG* message)
{
    auto& queue = currentThreadQueue.get();
    std::unique_lock<std::mutex> guard (queue.lock);
    // Blocks until a post arrives. It always returns true, since no message ends the wait.
    queue.posted.wait (guard, [&queue] { return ! queue.messages.empty(); });
    *message = queue.messages.front();
    queue.messages.pop_front();
    return true;
}

bool PeekMessageW (MSG* message, unsigned int removeMessage)
{
    auto& queue = currentThreadQueue.get();
    std::lock_guard<std::mutex> guard (queue.lock);

    if (queue.messages.empty())
        return false;

    *message = queue.messages.front();

    // Any value other than PM_REMOVE leaves the message at the front.
    if (removeMessage == PM_REMOVE)
        queue.messages.pop_front();

    return true;
}

bool PostThreadMessageW (ThreadId thread, unsigned int message, std::uintptr_t wParam, std::intptr_t lParam)
{
    auto queue = QueueRegistry::get().find (thread);

    if (queue == nullptr)
        return false;

    {
        std::lock_guard<std::mutex> guard (queue->lock);
        queue->messages.push_back ({ message, wParam, lParam });
    }

    // The notify comes after the unlock, so the woken reader does not block on the mutex again.
    queue->posted.notify_one();
    return true;
}
}
