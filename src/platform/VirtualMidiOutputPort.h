#pragma once

#include "platform/MidiOutputConnection.h"
#include "platform/MidiPortInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform
{
class VirtualOutputEndpoint;

// An output port inside the process, listed by the MidiPortDirectory while
// it lives. Every message sent to it, short or SysEx, reaches the handler
// whole, on the thread that sends it (for the MIDI driver calls that is the
// driver's own sending thread).
class VirtualMidiOutputPort
{
public:
    using MessageHandler = std::function<void (const std::vector<std::uint8_t>& message)>;
    using ConnectionOpener = std::function<std::unique_ptr<MidiOutputConnection>()>;

    explicit VirtualMidiOutputPort (const juce::String& name,
                                    std::uint16_t manufacturerId = 0,
                                    std::uint16_t productId = 0);
    ~VirtualMidiOutputPort();

    VirtualMidiOutputPort (const VirtualMidiOutputPort&) = delete;
    VirtualMidiOutputPort& operator= (const VirtualMidiOutputPort&) = delete;

    void setMessageHandler (MessageHandler handler);

    // While set, opening this port fails.
    void refuseOpens (bool refuse);

    // While set, opening this port opens what the opener gives instead of
    // the handler's connection (a raw MIDI device behind the port, say);
    // isOpen does not count such connections.
    void setConnectionOpener (ConnectionOpener opener);

    bool isOpen() const;
    MidiPortInfo getInfo() const;

private:
    std::shared_ptr<VirtualOutputEndpoint> endpoint;
};
}
