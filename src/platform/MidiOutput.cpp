/*
 * Gives the directory's output ports JUCE's MidiOutput shape: openDevice finds the port by its
 * position and wraps the opened connection with its name, and sendMessageNow sends on the caller's
 * thread with no queue.
 */
#include "platform/MidiOutput.h"

#include "platform/MidiPortDirectory.h"

namespace platform
{
juce::StringArray MidiOutput::getDevices()
{
    juce::StringArray names;

    for (const auto& port : MidiPortDirectory::getInstance().getOutputs())
        names.add (port.name);

    return names;
}

std::unique_ptr<MidiOutput> MidiOutput::openDevice (int index)
{
    const auto ports = MidiPortDirectory::getInstance().getOutputs();

    if (index < 0 || index >= (int) ports.size())
        return nullptr;

    auto connection = MidiPortDirectory::getInstance().openOutput (index);

    if (connection == nullptr)
        return nullptr;

    return std::unique_ptr<MidiOutput> (new MidiOutput (ports[(size_t) index].name, std::move (connection)));
}

MidiOutput::MidiOutput (const juce::String& nameToUse, std::unique_ptr<MidiOutputConnection> connectionToUse)
    : name (nameToUse), connection (std::move (connectionToUse))
{
}

bool MidiOutput::sendMessageNow (const juce::MidiMessage& message)
{
    // SysEx goes whole through sendSysEx; anything else goes as a short message of its raw size.
    if (message.isSysEx())
        return connection->sendSysEx (message.getRawData(), message.getRawDataSize());

    return connection->sendShortMessage (message.getRawData(), message.getRawDataSize());
}

juce::String MidiOutput::getName() const
{
    return name;
}
}
