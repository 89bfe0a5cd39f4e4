/*
 * Turns a result code into its localized status and detail texts. The code indexes a table of
 * message keys, and each detail key is that key with "Detail" appended.
 */
#include "midi/MidiCommunicationResult.h"

#include "resources/CWQVResource.h"

#include <array>

namespace zarnet_midi
{
namespace
{
// Must equal the number of MidiCommunicationResult values, since a code is used directly as a
// table index.
constexpr size_t numResults = 10;
using KeyTable = std::array<juce::String, numResults>;

const KeyTable& getMessageKeys()
{
    // Built on the first call; the language guarantees one build when two
    // threads make that call at once.
    static const KeyTable keys {
        "MidiCommunicationNoError",
        "MidiCommunicationCanceled",
        "MidiCommunicationErrorFailedToOpenDialog",
        "MidiCommunicationErrorTimeout",
        "MidiCommunicationErrorTargetDevice",
        "MidiCommunicationErrorReceiveNakOnReceive",
        "MidiCommunicationErrorReceiveNakOnWrite",
        "MidiCommunicationErrorReceiveWriteError",
        "MidiCommunicationErrorMessageBroken",
        "MidiCommunicationErrorReceiveUserCommErr"
    };
    return keys;
}

const KeyTable& getDetailKeys()
{
    // Built from the message keys, so both tables keep the same order: code 3 gives
    // MidiCommunicationErrorTimeoutDetail.
    static const KeyTable keys = [] {
        KeyTable detailKeys;
        for (size_t i = 0; i < numResults; ++i)
            detailKeys[i] = getMessageKeys()[i] + "Detail";
        return detailKeys;
    }();
    return keys;
}

juce::String lookUp(const KeyTable& keys, int32_t code)
{
    // Codes -1 or 10 give an empty string without any lookup.
    if (code < 0 || static_cast<size_t>(code) >= keys.size())
        return {};

    return getLocalizedText(keys[static_cast<size_t>(code)]);
}
}

juce::String getMidiCommunicationMessage(int32_t code)
{
    return lookUp(getMessageKeys(), code);
}

juce::String getMidiCommunicationDetail(int32_t code)
{
    return lookUp(getDetailKeys(), code);
}
}
