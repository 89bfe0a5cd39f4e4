#pragma once

#include "platform/MidiInputConnection.h"
#include "platform/MidiInputSink.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

namespace platform
{
// A system input port opened through JUCE, handing each whole message on to
// a sink from JUCE's MIDI thread.
class SystemMidiInputConnection : public MidiInputConnection,
                                  private juce::MidiInputCallback
{
public:
    // Null when JUCE cannot open the port.
    static std::unique_ptr<SystemMidiInputConnection> open (const juce::String& identifier, MidiInputSink& sink);

    ~SystemMidiInputConnection() override;

private:
    explicit SystemMidiInputConnection (MidiInputSink& sink);
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

    MidiInputSink& sink;
    std::unique_ptr<juce::MidiInput> input;
};
}
