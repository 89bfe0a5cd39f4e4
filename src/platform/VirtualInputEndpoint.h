#pragma once

#include "platform/MidiInputConnection.h"
#include "platform/MidiInputSink.h"
#include "platform/MidiPortInfo.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform
{
// The state a virtual input port shares with those who have it open; it
// outlives the port for as long as a connection holds it.
class VirtualInputEndpoint : public std::enable_shared_from_this<VirtualInputEndpoint>
{
public:
    explicit VirtualInputEndpoint (MidiPortInfo info);

    MidiPortInfo getInfo() const;

    // Null while opens are refused.
    std::unique_ptr<MidiInputConnection> connect (MidiInputSink& sink);

    // Runs the delivery for every open sink, under the endpoint's lock so
    // that no sink hears from the port after its connection is gone. True
    // when there is a sink and every sink took everything.
    bool deliver (const std::function<bool (MidiInputSink&)>& delivery);

    void refuseOpens (bool refuse);
    void refuseCloses (int count);
    bool takeCloseRefusal();

    int getQueuedBufferCount() const;
    bool isOpen() const;

private:
    class Connection;
    void disconnect (MidiInputSink& sink);

    const MidiPortInfo info;
    mutable std::mutex lock;
    std::vector<MidiInputSink*> sinks;
    bool opensRefused = false;
    int closeRefusals = 0;
};
}
