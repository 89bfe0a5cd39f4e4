#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace zarnet_midi
{
// How a request or a whole job ended. Each name is also the message-table key
// of its text; the key of its detail text is the name followed by "Detail".
enum MidiCommunicationResult : int32_t
{
    MidiCommunicationNoError = 0,
    MidiCommunicationCanceled = 1,
    MidiCommunicationErrorFailedToOpenDialog = 2,
    MidiCommunicationErrorTimeout = 3,
    MidiCommunicationErrorTargetDevice = 4,
    MidiCommunicationErrorReceiveNakOnReceive = 5,
    MidiCommunicationErrorReceiveNakOnWrite = 6,
    MidiCommunicationErrorReceiveWriteError = 7,
    MidiCommunicationErrorMessageBroken = 8,
    MidiCommunicationErrorReceiveUserCommErr = 9
};

// The message-table texts of a result code; empty for a code outside 0 to 9.
// Safe to call from any thread.
juce::String getMidiCommunicationMessage(int32_t code);
juce::String getMidiCommunicationDetail(int32_t code);
}
