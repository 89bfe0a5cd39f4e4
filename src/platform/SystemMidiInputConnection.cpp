/*
 * Opens a JUCE MIDI input with this object as its callback and forwards each message to the sink,
 * with SysEx and short messages going through separate calls. The port is started only after a
 * successful open and is stopped on destruction.
 */
#include "platform/SystemMidiInputConnection.h"

namespace platform
{
std::unique_ptr<SystemMidiInputConnection> SystemMidiInputConnection::open (const juce::String& identifier, MidiInputSink& sink)
{
    // The connection must exist before openDevice, because its address is the callback JUCE is
    // given.
    std::unique_ptr<SystemMidiInputConnection> connection (new SystemMidiInputConnection (sink));
    connection->input = juce::MidiInput::openDevice (identifier, connection.get());

    if (connection->input == nullptr)
        return nullptr;

    connection->input->start();
    return connection;
}

SystemMidiInputConnection::SystemMidiInputConnection (MidiInputSink& sinkToUse)
    : sink (sinkToUse)
{
}

SystemMidiInputConnection::~SystemMidiInputConnection()
{
    if (input != nullptr)
        input->stop();
}

void SystemMidiInputConnection::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    if (message.isSysEx())
        sink.receiveSysEx (message.getRawData(), message.getRawDataSize(), {});
    else
        sink.receiveShortMessage (message.getRawData(), message.getRawDataSize());
}
}
