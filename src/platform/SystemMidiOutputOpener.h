#pragma once

#include "platform/MidiOutputConnection.h"
#include "platform/RawMidiAddress.h"
#include "platform/RawMidiStream.h"

#include <functional>
#include <memory>
#include <optional>

namespace platform
{
// Opens a system output port the fastest safe way: a hardware port through
// the raw MIDI substream behind it, so that bytes leave at the device's own
// speed; any other port, or one whose substream cannot be opened (busy, no
// permission), through the sequencer with paced SysEx.
class SystemMidiOutputOpener
{
public:
    // identifier is JUCE's for the port ("client-port").
    using FindSubstream = std::function<std::optional<RawMidiAddress> (const juce::String& identifier)>;
    using OpenSubstream = std::function<std::unique_ptr<RawMidiStream> (const RawMidiAddress& address)>;
    using OpenSequencerOutput = std::function<std::unique_ptr<MidiOutputConnection> (const juce::String& identifier)>;

    SystemMidiOutputOpener (FindSubstream findSubstream, OpenSubstream openSubstream, OpenSequencerOutput openSequencerOutput);

    // Through the system's sequencer and raw MIDI devices.
    static SystemMidiOutputOpener forAlsa();

    // Null when neither way opens the port.
    std::unique_ptr<MidiOutputConnection> open (const juce::String& identifier) const;

private:
    FindSubstream findSubstream;
    OpenSubstream openSubstream;
    OpenSequencerOutput openSequencerOutput;
};
}
