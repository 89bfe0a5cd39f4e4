/*
 * Wraps a VirtualOutputEndpoint and lists it in the MidiPortDirectory from construction until
 * destruction. Every setting is passed straight to the endpoint, whose connections can outlive
 * this port.
 */
#include "platform/VirtualMidiOutputPort.h"

#include "platform/MidiPortDirectory.h"
#include "platform/VirtualOutputEndpoint.h"

namespace platform
{
VirtualMidiOutputPort::VirtualMidiOutputPort (const juce::String& name, std::uint16_t manufacturerId, std::uint16_t productId)
    : endpoint (std::make_shared<VirtualOutputEndpoint> (MidiPortInfo { name, manufacturerId, productId }))
{
    MidiPortDirectory::getInstance().addVirtualOutput (endpoint);
}

VirtualMidiOutputPort::~VirtualMidiOutputPort()
{
    // The listing is removed by pointer only: open connections keep the endpoint and its handler,
    // so their sends still reach the handler after this.
    MidiPortDirectory::getInstance().removeVirtualOutput (endpoint.get());
}

void VirtualMidiOutputPort::setMessageHandler (MessageHandler handler)
{
    endpoint->setMessageHandler (std::move (handler));
}

void VirtualMidiOutputPort::refuseOpens (bool refuse)
{
    endpoint->refuseOpens (refuse);
}

void VirtualMidiOutputPort::setConnectionOpener (ConnectionOpener opener)
{
    endpoint->setConnectionOpener (std::move (opener));
}

bool VirtualMidiOutputPort::isOpen() const
{
    return endpoint->isOpen();
}

MidiPortInfo VirtualMidiOutputPort::getInfo() const
{
    return endpoint->getInfo();
}
}
