/*
 * Keeps the process's one list of MIDI ports. Each listing joins JUCE's current system devices
 * with the virtual endpoints, read under the lock. An index below the system count opens that
 * system port, and any higher index picks the virtual endpoint at the index minus that count.
 * Virtual endpoints are registered and removed by pointer, and constructing the directory silences
 * ALSA's error printing.
 */
#include "platform/MidiPortDirectory.h"

#include "platform/SystemMidiInputConnection.h"
#include "platform/SystemMidiOutputOpener.h"
#include "platform/VirtualInputEndpoint.h"
#include "platform/VirtualOutputEndpoint.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <alsa/asoundlib.h>

#include <algorithm>

namespace platform
{
namespace
{
// Without a sequencer ALSA prints a line for every call that fails; the
// program learns of the failure from the results alone.
void ignoreAlsaError (const char*, int, const char*, int, const char*, ...)
{
}

template <typename Endpoint>
void removeEndpoint (std::vector<std::shared_ptr<Endpoint>>& endpoints, const Endpoint* endpoint)
{
    // Drops every entry holding this pointer, matched by identity; a pointer not in the list
    // changes nothing.
    endpoints.erase (std::remove_if (endpoints.begin(), endpoints.end(),
                                     [endpoint] (const auto& entry) { return entry.get() == endpoint; }),
                     endpoints.end());
}

template <typename Endpoint>
std::vector<MidiPortInfo> listPorts (const juce::Array<juce::MidiDeviceInfo>& systemPorts,
                                     const std::vector<std::shared_ptr<Endpoint>>& virtualPorts)
{
    std::vector<MidiPortInfo> ports;

    for (const auto& port : systemPorts)
        ports.push_back ({ port.name, 0, 0 });

    for (const auto& port : virtualPorts)
        ports.push_back (port->getInfo());

    return ports;
}
}

MidiPortDirectory& MidiPortDirectory::getInstance()
{
    // The directory is built once on first use, which C++ makes thread-safe, so the ALSA handler
    // is set before any listing.
    static MidiPortDirectory directory;
    return directory;
}

MidiPortDirectory::MidiPortDirectory()
{
    snd_lib_error_set_handler (ignoreAlsaError);
}

std::vector<MidiPortInfo> MidiPortDirectory::getInputs() const
{
    // JUCE is asked before the lock is taken, so its query never runs under the lock.
    const auto systemPorts = juce::MidiInput::getAvailableDevices();
    std::lock_guard<std::mutex> guard (lock);
    return listPorts (systemPorts, virtualInputs);
}

std::vector<MidiPortInfo> MidiPortDirectory::getOutputs() const
{
    const auto systemPorts = juce::MidiOutput::getAvailableDevices();
    std::lock_guard<std::mutex> guard (lock);
    return listPorts (systemPorts, virtualOutputs);
}

std::unique_ptr<MidiInputConnection> MidiPortDirectory::openInput (int index, MidiInputSink& sink)
{
    if (index < 0)
        return nullptr;

    const auto systemPorts = juce::MidiInput::getAvailableDevices();

    if (index < systemPorts.size())
        return SystemMidiInputConnection::open (systemPorts[index].identifier, sink);

    std::shared_ptr<VirtualInputEndpoint> endpoint;

    {
        std::lock_guard<std::mutex> guard (lock);
        // With 3 system ports, index 4 becomes virtual index 1, the second virtual input.
        const auto virtualIndex = (size_t) (index - systemPorts.size());

        if (virtualIndex >= virtualInputs.size())
            return nullptr;

        // The copy keeps the endpoint alive after the lock is released, so connect() runs outside
        // the lock even if the endpoint is removed meanwhile.
        endpoint = virtualInputs[virtualIndex];
    }

    return endpoint->connect (sink);
}

std::unique_ptr<MidiOutputConnection> MidiPortDirectory::openOutput (int index)
{
    if (index < 0)
        return nullptr;

    const auto systemPorts = juce::MidiOutput::getAvailableDevices();

    // System outputs are opened through the ALSA opener.
    if (index < systemPorts.size())
        return SystemMidiOutputOpener::forAlsa().open (systemPorts[index].identifier);

    std::shared_ptr<VirtualOutputEndpoint> endpoint;

    {
        std::lock_guard<std::mutex> guard (lock);
        const auto virtualIndex = (size_t) (index - systemPorts.size());

        if (virtualIndex >= virtualOutputs.size())
            return nullptr;

        endpoint = virtualOutputs[virtualIndex];
    }

    return endpoint->connect();
}

void MidiPortDirectory::addVirtualInput (std::shared_ptr<VirtualInputEndpoint> endpoint)
{
    std::lock_guard<std::mutex> guard (lock);
    // Ports are appended, so a new port takes the next index; removing one moves every later
    // virtual port down by one.
    virtualInputs.push_back (std::move (endpoint));
}

void MidiPortDirectory::removeVirtualInput (const VirtualInputEndpoint* endpoint)
{
    std::lock_guard<std::mutex> guard (lock);
    removeEndpoint (virtualInputs, endpoint);
}

void MidiPortDirectory::addVirtualOutput (std::shared_ptr<VirtualOutputEndpoint> endpoint)
{
    std::lock_guard<std::mutex> guard (lock);
    virtualOutputs.push_back (std::move (endpoint));
}

void MidiPortDirectory::removeVirtualOutput (const VirtualOutputEndpoint* endpoint)
{
    std::lock_guard<std::mutex> guard (lock);
    removeEndpoint (virtualOutputs, endpoint);
}
}
