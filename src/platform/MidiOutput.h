#pragma once

#include "platform/MidiOutputConnection.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace platform
{
// An output port of the MidiPortDirectory, opened the way juce::MidiOutput
// opens one: by its position in getDevices().
class MidiOutput
{
public:
    static juce::StringArray getDevices();
    static std::unique_ptr<MidiOutput> openDevice (int index);

    // Returns once the message has gone out; false when it could not be
    // sent (the device went away).
    bool sendMessageNow (const juce::MidiMessage& message);

    juce::String getName() const;

private:
    MidiOutput (const juce::String& name, std::unique_ptr<MidiOutputConnection> connection);

    juce::String name;
    std::unique_ptr<MidiOutputConnection> connection;
};
}
