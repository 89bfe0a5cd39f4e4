/*
 * Gives the directory's input ports JUCE's MidiInput shape: openDevice finds the port by its
 * position, builds the object with its Sink and opens the port into that Sink. The Sink wraps each
 * short or SysEx delivery in a juce::MidiMessage and hands it to the callback under callbackLock,
 * and only while started.
 */
#include "platform/MidiInput.h"

#include "platform/MidiPortDirectory.h"

namespace platform
{
// Turns what the port delivers into whole JUCE messages for the callback.
class MidiInput::Sink : public MidiInputSink
{
public:
    explicit Sink (MidiInput& ownerToUse) : owner (ownerToUse) {}

    bool receiveShortMessage (const std::uint8_t* bytes, int size) override
    {
        deliver (bytes, size);
        return true;
    }

    bool receiveSysEx (const std::uint8_t* bytes, int size, const std::vector<int>&) override
    {
        deliver (bytes, size);
        return true;
    }

    // There are no buffers here, so a raw driver buffer is never taken.
    bool receiveDriverBuffer (const std::uint8_t*, int) override { return false; }

    int getQueuedBufferCount() const override { return 0; }

private:
    void deliver (const std::uint8_t* bytes, int size)
    {
        // This is the lock start() and stop() take, so stop() waits for a running callback.
        const juce::ScopedLock lock (owner.callbackLock);

        if (owner.started && size > 0 && owner.callback != nullptr)
            owner.callback->handleIncomingMidiMessage (&owner, juce::MidiMessage (bytes, size));
    }

    MidiInput& owner;
};

juce::StringArray MidiInput::getDevices()
{
    juce::StringArray names;

    for (const auto& port : MidiPortDirectory::getInstance().getInputs())
        names.add (port.name);

    return names;
}

std::unique_ptr<MidiInput> MidiInput::openDevice (int index, MidiInputCallback* callback)
{
    const auto ports = MidiPortDirectory::getInstance().getInputs();

    if (index < 0 || index >= (int) ports.size())
        return nullptr;

    std::unique_ptr<MidiInput> input (new MidiInput (ports[(size_t) index].name, callback));
    input->connection = MidiPortDirectory::getInstance().openInput (index, *input->sink);

    if (input->connection == nullptr)
        return nullptr;

    return input;
}

MidiInput::MidiInput (const juce::String& nameToUse, MidiInputCallback* callbackToUse)
    : name (nameToUse), callback (callbackToUse), sink (std::make_unique<Sink> (*this))
{
}

MidiInput::~MidiInput()
{
    // The port is closed first, so by the connection's own rule no delivery reaches the Sink or
    // callbackLock after this returns.
    connection.reset();
}

void MidiInput::start()
{
    const juce::ScopedLock lock (callbackLock);
    started = true;
}

void MidiInput::stop()
{
    const juce::ScopedLock lock (callbackLock);
    started = false;
}

juce::String MidiInput::getName() const
{
    return name;
}
}
