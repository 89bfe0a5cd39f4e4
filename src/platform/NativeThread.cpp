/*
 * Runs one stored function on one pthread. When time-critical priority is asked for, it first
 * tries SCHED_FIFO at the highest priority the user may have, and otherwise makes a thread with
 * default attributes. The joinable flag in Native records whether a thread exists: start refuses
 * while it is set, and join clears it. The destructor joins, so the body the thread runs, a member
 * of the object, lives at least as long as the thread.
 */
#include "platform/NativeThread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace platform
{
struct NativeThread::Native
{
    pthread_t thread {};
    bool joinable = false;
};

namespace
{
// Trampoline from pthread's void* signature to the object's body member, whose address is passed
// at creation.
void* runBody (void* body)
{
    (*static_cast<std::function<void()>*> (body))();
    return nullptr;
}

// The highest real-time priority this user may ask for: any for root,
// otherwise what the real-time limit allows (audio groups often get 95).
int highestAllowedPriority()
{
    const auto highest = sched_get_priority_max (SCHED_FIFO);
    rlimit limit {};

    // Failing getrlimit or an unlimited limit gives the policy maximum. Otherwise the limit caps
    // it: a maximum of 99 with a limit of 95 gives 95. A limit of 0 falls below SCHED_FIFO's
    // minimum of 1, so no real-time thread is tried.
    if (geteuid() == 0 || getrlimit (RLIMIT_RTPRIO, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return highest;

    return (int) std::min<rlim_t> ((rlim_t) highest, limit.rlim_cur);
}

bool createRealtimeThread (pthread_t& thread, std::function<void()>& body)
{
    const auto priority = highestAllowedPriority();

    if (priority < sched_get_priority_min (SCHED_FIFO))
        return false;

    pthread_attr_t attributes;

    if (pthread_attr_init (&attributes) != 0)
        return false;

    sched_param parameters {};
    parameters.sched_priority = priority;

    // Without PTHREAD_EXPLICIT_SCHED the new thread inherits the caller's policy and ignores these
    // settings; pthread_create fails here when the user lacks the right.
    const bool created = pthread_attr_setinheritsched (&attributes, PTHREAD_EXPLICIT_SCHED) == 0
                      && pthread_attr_setschedpolicy (&attributes, SCHED_FIFO) == 0
                      && pthread_attr_setschedparam (&attributes, &parameters) == 0
                      && pthread_create (&thread, &attributes, runBody, &body) == 0;

    pthread_attr_destroy (&attributes);
    return created;
}
}

NativeThread::NativeThread (std::function<void()> bodyToRun)
    : body (std::move (bodyToRun)), native (std::make_unique<Native>())
{
}

NativeThread::~NativeThread()
{
    join();
}

bool NativeThread::start (ThreadPriority priority)
{
    if (native->joinable)
        return false;

    const bool realtime = priority == ThreadPriority::timeCritical && createRealtimeThread (native->thread, body);

    // Without the right to real-time scheduling the thread is not made at
    // all; a thread of normal priority still does the job.
    native->joinable = realtime || pthread_create (&native->thread, nullptr, runBody, &body) == 0;
    return native->joinable;
}

void NativeThread::join()
{
    if (native->joinable)
    {
        pthread_join (native->thread, nullptr);
        // Cleared so that a later join or the destructor does not join the same thread again.
        native->joinable = false;
    }
}

bool NativeThread::isRunning() const
{
    return native->joinable;
}
}
