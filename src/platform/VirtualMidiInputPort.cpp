/*
 * Wraps a VirtualInputEndpoint and lists it in the MidiPortDirectory from construction until
 * destruction. Each send builds a callback for the endpoint's deliver, which runs it once per open
 * sink on the calling thread. Because deliver returns only after every sink has run, the vectors
 * captured by reference stay valid throughout.
 */
#include "platform/VirtualMidiInputPort.h"

#include "platform/MidiPortDirectory.h"
#include "platform/VirtualInputEndpoint.h"

namespace platform
{
VirtualMidiInputPort::VirtualMidiInputPort (const juce::String& name, std::uint16_t manufacturerId, std::uint16_t productId)
    : endpoint (std::make_shared<VirtualInputEndpoint> (MidiPortInfo { name, manufacturerId, productId }))
{
    MidiPortDirectory::getInstance().addVirtualInput (endpoint);
}

VirtualMidiInputPort::~VirtualMidiInputPort()
{
    // Only the listing goes here; connections still holding the endpoint keep it alive.
    MidiPortDirectory::getInstance().removeVirtualInput (endpoint.get());
}

bool VirtualMidiInputPort::send (const std::vector<std::uint8_t>& bytes)
{
    // An empty vector is not SysEx, so it goes through as a zero-length short message.
    if (! bytes.empty() && bytes.front() == 0xF0)
        return sendSysEx (bytes, {});

    return endpoint->deliver ([&bytes] (MidiInputSink& sink)
                              { return sink.receiveShortMessage (bytes.data(), (int) bytes.size()); });
}

bool VirtualMidiInputPort::sendSysEx (const std::vector<std::uint8_t>& bytes, const std::vector<int>& bufferFills)
{
    return endpoint->deliver ([&bytes, &bufferFills] (MidiInputSink& sink)
                              { return sink.receiveSysEx (bytes.data(), (int) bytes.size(), bufferFills); });
}

bool VirtualMidiInputPort::sendBuffer (const std::vector<std::uint8_t>& contents)
{
    return endpoint->deliver ([&contents] (MidiInputSink& sink)
                              { return sink.receiveDriverBuffer (contents.data(), (int) contents.size()); });
}

void VirtualMidiInputPort::refuseCloses (int count)
{
    endpoint->refuseCloses (count);
}

void VirtualMidiInputPort::refuseOpens (bool refuse)
{
    endpoint->refuseOpens (refuse);
}

int VirtualMidiInputPort::getQueuedBufferCount() const
{
    return endpoint->getQueuedBufferCount();
}

bool VirtualMidiInputPort::isOpen() const
{
    return endpoint->isOpen();
}

MidiPortInfo VirtualMidiInputPort::getInfo() const
{
    return endpoint->getInfo();
}
}
