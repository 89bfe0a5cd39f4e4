#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace platform
{
class MidiInput;

// Receives the messages of a started MidiInput, on the thread that delivers
// them (JUCE's MIDI thread for the system's ports, the sending thread for
// virtual ports).
class MidiInputCallback
{
public:
    virtual ~MidiInputCallback() = default;
    virtual void handleIncomingMidiMessage (MidiInput* source, const juce::MidiMessage& message) = 0;
};
}
