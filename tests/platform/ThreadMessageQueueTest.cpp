/*
 * Checks the per-thread message queue. PostThreadMessageW to a thread fails until that thread has
 * peeked at its queue, succeeds afterwards, and fails again once the thread has ended; messages
 * arrive in the order they were posted. The NativeThread tests check that thread ids differ and
 * that a time-critical thread starts whether or not the process may raise its priority.
 */
#include "platform/NativeThread.h"
#include "platform/ThreadMessageQueue.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
using namespace platform;

TEST (ThreadMessageQueue, RefusesPostsUntilTheThreadHasItsQueue)
{
    // Four events keep the two threads in step: the id is known, the thread may make its queue,
    // the queue exists, and the posts are done.
    juce::WaitableEvent idKnown, go, queueMade, posted;
    ThreadId id = 0;
    std::vector<unsigned int> received;

    NativeThread thread ([&]
    {
        id = GetCurrentThreadId();
        idKnown.signal();
        go.wait (-1);

        MSG message;
        // Peeking with PM_NOREMOVE is what creates the queue; the post made before this call is
        // expected to fail because this call has not yet run.
        PeekMessageW (&message, PM_NOREMOVE);
        queueMade.signal();
        posted.wait (-1);

        // This peek leaves the first message in the queue, so the loop below still receives all
        // three, in the order 1, 2, 3.
        ASSERT_TRUE (PeekMessageW (&message, PM_NOREMOVE));
        EXPECT_EQ (message.message, 1u);

        for (int i = 0; i < 3; ++i)
        {
            GetMessageW (&message);
            received.push_back (message.message);
        }
    });

    ASSERT_TRUE (thread.start (ThreadPriority::normal));
    idKnown.wait (-1);
    EXPECT_FALSE (PostThreadMessageW (id, 1, 0, 0));

    go.signal();
    queueMade.wait (-1);
    EXPECT_TRUE (PostThreadMessageW (id, 1, 10, 20));
    EXPECT_TRUE (PostThreadMessageW (id, 2, 0, 0));
    EXPECT_TRUE (PostThreadMessageW (id, 3, 0, 0));
    posted.signal();
    thread.join();

    EXPECT_EQ (received, (std::vector<unsigned int> { 1, 2, 3 }));
    EXPECT_FALSE (PostThreadMessageW (id, 4, 0, 0)) << "the queue ends with its thread";
}

TEST (ThreadMessageQueue, ThreadIdsAreDistinct)
{
    ThreadId other = 0;
    NativeThread thread ([&] { other = GetCurrentThreadId(); });
    ASSERT_TRUE (thread.start (ThreadPriority::normal));
    thread.join();

    EXPECT_NE (other, 0u);
    EXPECT_NE (other, GetCurrentThreadId());
}

TEST (NativeThread, TimeCriticalThreadRunsWithOrWithoutTheRight)
{
    juce::WaitableEvent ran;
    NativeThread thread ([&] { ran.signal(); });

    ASSERT_TRUE (thread.start (ThreadPriority::timeCritical));
    EXPECT_TRUE (ran.wait (20000));
    thread.join();
    EXPECT_FALSE (thread.isRunning());
}
}
