#pragma once

#include "platform/MidiInputCallback.h"
#include "platform/MidiInputConnection.h"

#include <memory>

namespace platform
{
// An input port of the MidiPortDirectory, opened the way juce::MidiInput
// opens one: by its position in getDevices(), delivering to a callback
// between start() and stop().
class MidiInput
{
public:
    static juce::StringArray getDevices();
    static std::unique_ptr<MidiInput> openDevice (int index, MidiInputCallback* callback);

    ~MidiInput();

    MidiInput (const MidiInput&) = delete;
    MidiInput& operator= (const MidiInput&) = delete;

    void start();
    void stop();

    juce::String getName() const;

private:
    class Sink;

    MidiInput (const juce::String& name, MidiInputCallback* callback);

    juce::String name;
    MidiInputCallback* callback;
    // Held while a callback runs, so that stop() returns only once none runs.
    juce::CriticalSection callbackLock;
    bool started = false;
    std::unique_ptr<Sink> sink;
    std::unique_ptr<MidiInputConnection> connection;
};
}
