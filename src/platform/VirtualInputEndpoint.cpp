/*
 * Keeps the list of sinks that have a virtual input port open, and hands each message to them
 * under one mutex. connect adds a sink and returns a Connection that holds the endpoint by
 * shared_ptr. Destroying that Connection removes the sink under the same mutex, so removal and
 * delivery never overlap. The test switches for refused opens and refused closes are read and set
 * under that mutex too.
 */
#include "platform/VirtualInputEndpoint.h"

#include <algorithm>

namespace platform
{
class VirtualInputEndpoint::Connection : public MidiInputConnection
{
public:
    Connection (std::shared_ptr<VirtualInputEndpoint> endpointToUse, MidiInputSink& sinkToUse)
        : endpoint (std::move (endpointToUse)), sink (sinkToUse)
    {
    }

    // Removal takes the endpoint's lock, so it waits for any delivery in progress to finish first.
    ~Connection() override { endpoint->disconnect (sink); }

    bool refusesClose() override { return endpoint->takeCloseRefusal(); }

private:
    std::shared_ptr<VirtualInputEndpoint> endpoint;
    MidiInputSink& sink;
};

VirtualInputEndpoint::VirtualInputEndpoint (MidiPortInfo infoToUse)
    : info (std::move (infoToUse))
{
}

MidiPortInfo VirtualInputEndpoint::getInfo() const
{
    return info;
}

std::unique_ptr<MidiInputConnection> VirtualInputEndpoint::connect (MidiInputSink& sink)
{
    std::lock_guard<std::mutex> guard (lock);

    if (opensRefused)
        return nullptr;

    sinks.push_back (&sink);
    // shared_from_this requires that the endpoint itself be owned by a shared_ptr, as the ports
    // create it.
    return std::make_unique<Connection> (shared_from_this(), sink);
}

void VirtualInputEndpoint::disconnect (MidiInputSink& sink)
{
    std::lock_guard<std::mutex> guard (lock);
    sinks.erase (std::find (sinks.begin(), sinks.end(), &sink));
}

bool VirtualInputEndpoint::deliver (const std::function<bool (MidiInputSink&)>& delivery)
{
    std::lock_guard<std::mutex> guard (lock);
    bool everythingTaken = ! sinks.empty();

    for (auto* sink : sinks)
        everythingTaken = delivery (*sink) && everythingTaken;

    return everythingTaken;
}

void VirtualInputEndpoint::refuseOpens (bool refuse)
{
    std::lock_guard<std::mutex> guard (lock);
    opensRefused = refuse;
}

void VirtualInputEndpoint::refuseCloses (int count)
{
    std::lock_guard<std::mutex> guard (lock);
    closeRefusals = count;
}

bool VirtualInputEndpoint::takeCloseRefusal()
{
    std::lock_guard<std::mutex> guard (lock);

    // With a count of 2, this answers true, true, then false. A zero or negative count answers
    // false at once.
    if (closeRefusals <= 0)
        return false;

    --closeRefusals;
    return true;
}

int VirtualInputEndpoint::getQueuedBufferCount() const
{
    std::lock_guard<std::mutex> guard (lock);
    int count = 0;

    for (auto* sink : sinks)
        count += sink->getQueuedBufferCount();

    return count;
}

bool VirtualInputEndpoint::isOpen() const
{
    std::lock_guard<std::mutex> guard (lock);
    return ! sinks.empty();
}
}
