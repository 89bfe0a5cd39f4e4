#pragma once

#include "platform/MidiOutputConnection.h"
#include "platform/MidiPortInfo.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform
{
// The state a virtual output port shares with those who have it open; it
// outlives the port for as long as a connection holds it.
class VirtualOutputEndpoint : public std::enable_shared_from_this<VirtualOutputEndpoint>
{
public:
    using MessageHandler = std::function<void (const std::vector<std::uint8_t>& message)>;
    using ConnectionOpener = std::function<std::unique_ptr<MidiOutputConnection>()>;

    explicit VirtualOutputEndpoint (MidiPortInfo info);

    MidiPortInfo getInfo() const;

    // Null while opens are refused.
    std::unique_ptr<MidiOutputConnection> connect();

    void setMessageHandler (MessageHandler handler);

    // Hands one message to the handler; messages from several senders reach
    // it one at a time.
    void deliver (const std::vector<std::uint8_t>& message);

    void refuseOpens (bool refuse);
    void setConnectionOpener (ConnectionOpener opener);
    bool isOpen() const;

private:
    class Connection;

    const MidiPortInfo info;
    mutable std::mutex lock;
    bool opensRefused = false;
    ConnectionOpener opener;
    int connectionCount = 0;

    std::mutex handlerLock;
    MessageHandler handler;
};
}
