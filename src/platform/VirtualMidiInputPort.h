#pragma once

#include "platform/MidiPortInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform
{
class VirtualInputEndpoint;

// An input port inside the process, listed by the MidiPortDirectory while it
// lives. Tests play the device through it: what they send reaches every
// opener of the port, on the sending thread, the way a driver hands it on.
// Each send answers whether every opener took every byte (false as well
// when nobody has the port open).
class VirtualMidiInputPort
{
public:
    explicit VirtualMidiInputPort (const juce::String& name,
                                   std::uint16_t manufacturerId = 0,
                                   std::uint16_t productId = 0);
    ~VirtualMidiInputPort();

    VirtualMidiInputPort (const VirtualMidiInputPort&) = delete;
    VirtualMidiInputPort& operator= (const VirtualMidiInputPort&) = delete;

    // A SysEx message (first byte 0xF0) goes into input buffers; anything
    // else is one short message.
    bool send (const std::vector<std::uint8_t>& bytes);

    // A SysEx message split over input buffers as given: each entry is the
    // number of bytes one buffer takes; bytes left over fill further
    // buffers up to their length.
    bool sendSysEx (const std::vector<std::uint8_t>& bytes, const std::vector<int>& bufferFills);

    // One input buffer comes back holding exactly these bytes, whatever they
    // are; an empty vector returns a buffer with no bytes.
    bool sendBuffer (const std::vector<std::uint8_t>& contents);

    // The next count closes of this port by the MIDI driver answer
    // MIDIERR_STILLPLAYING.
    void refuseCloses (int count);

    // While set, opening this port fails.
    void refuseOpens (bool refuse);

    // Input buffers the driver holds for this port's opener, summed over
    // the openers; 0 when nobody has it open through the driver.
    int getQueuedBufferCount() const;

    bool isOpen() const;
    MidiPortInfo getInfo() const;

private:
    std::shared_ptr<VirtualInputEndpoint> endpoint;
};
}
