#pragma once

#include "platform/MidiInputConnection.h"
#include "platform/MidiInputSink.h"
#include "platform/MidiOutputConnection.h"
#include "platform/MidiPortInfo.h"

#include <memory>
#include <mutex>
#include <vector>

namespace platform
{
class VirtualInputEndpoint;
class VirtualOutputEndpoint;

// Every MIDI port of the process, in one fixed order: first the system's
// ports as JUCE lists them, then the virtual ports in the order they were
// made. A port's index is its position; the MIDI driver calls and the port
// scanner's MidiInput and MidiOutput both use these positions.
class MidiPortDirectory
{
public:
    static MidiPortDirectory& getInstance();

    std::vector<MidiPortInfo> getInputs() const;
    std::vector<MidiPortInfo> getOutputs() const;

    // Null when there is no such port or it cannot be opened.
    std::unique_ptr<MidiInputConnection> openInput (int index, MidiInputSink& sink);
    std::unique_ptr<MidiOutputConnection> openOutput (int index);

    void addVirtualInput (std::shared_ptr<VirtualInputEndpoint> endpoint);
    void removeVirtualInput (const VirtualInputEndpoint* endpoint);
    void addVirtualOutput (std::shared_ptr<VirtualOutputEndpoint> endpoint);
    void removeVirtualOutput (const VirtualOutputEndpoint* endpoint);

private:
    MidiPortDirectory();

    mutable std::mutex lock;
    std::vector<std::shared_ptr<VirtualInputEndpoint>> virtualInputs;
    std::vector<std::shared_ptr<VirtualOutputEndpoint>> virtualOutputs;
};
}
