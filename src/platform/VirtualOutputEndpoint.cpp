/*
 * Counts the connections opened on a virtual output port and passes each sent message to one
 * handler. Open state sits under one mutex and the handler under another. A slow handler therefore
 * holds up only other deliveries and handler changes, never opens or isOpen.
 */
#include "platform/VirtualOutputEndpoint.h"

namespace platform
{
class VirtualOutputEndpoint::Connection : public MidiOutputConnection
{
public:
    explicit Connection (std::shared_ptr<VirtualOutputEndpoint> endpointToUse)
        : endpoint (std::move (endpointToUse))
    {
    }

    ~Connection() override
    {
        std::lock_guard<std::mutex> guard (endpoint->lock);
        --endpoint->connectionCount;
    }

    bool sendShortMessage (const std::uint8_t* bytes, int size) override
    {
        // Reports success whether or not a handler is set; with none, the message is dropped.
        endpoint->deliver ({ bytes, bytes + size });
        return true;
    }

    bool sendSysEx (const std::uint8_t* bytes, int size) override
    {
        endpoint->deliver ({ bytes, bytes + size });
        return true;
    }

    void cancel() override {}

private:
    std::shared_ptr<VirtualOutputEndpoint> endpoint;
};

VirtualOutputEndpoint::VirtualOutputEndpoint (MidiPortInfo infoToUse)
    : info (std::move (infoToUse))
{
}

MidiPortInfo VirtualOutputEndpoint::getInfo() const
{
    return info;
}

std::unique_ptr<MidiOutputConnection> VirtualOutputEndpoint::connect()
{
    std::lock_guard<std::mutex> guard (lock);

    if (opensRefused)
        return nullptr;

    // The opener runs with the lock held, so it must not call this endpoint's locked methods. The
    // connection it returns is not counted by isOpen.
    if (opener)
        return opener();

    ++connectionCount;
    return std::make_unique<Connection> (shared_from_this());
}

void VirtualOutputEndpoint::setMessageHandler (MessageHandler newHandler)
{
    std::lock_guard<std::mutex> guard (handlerLock);
    handler = std::move (newHandler);
}

void VirtualOutputEndpoint::deliver (const std::vector<std::uint8_t>& message)
{
    // setMessageHandler waits on this same lock, so a handler is never swapped out in the middle
    // of a message.
    std::lock_guard<std::mutex> guard (handlerLock);

    if (handler)
        handler (message);
}

void VirtualOutputEndpoint::refuseOpens (bool refuse)
{
    std::lock_guard<std::mutex> guard (lock);
    opensRefused = refuse;
}

void VirtualOutputEndpoint::setConnectionOpener (ConnectionOpener newOpener)
{
    std::lock_guard<std::mutex> guard (lock);
    opener = std::move (newOpener);
}

bool VirtualOutputEndpoint::isOpen() const
{
    std::lock_guard<std::mutex> guard (lock);
    return connectionCount > 0;
}
}
