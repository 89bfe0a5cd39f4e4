#pragma once

#include "midi/MessageKind.h"

#include <juce_core/juce_core.h>

namespace zarnet_midi
{
// The kind of a message from the device and, for an inquiry reply (the whole
// message) and a slot header reply (the 32-byte header), its data.
class AnalyzedInformation
{
public:
    AnalyzedInformation(MessageKind kind, const juce::MemoryBlock& data);
    AnalyzedInformation(const AnalyzedInformation&) = default;
    AnalyzedInformation& operator= (const AnalyzedInformation&) = default;
    virtual ~AnalyzedInformation() = default;

    MessageKind getKind() const { return kind; }
    const juce::MemoryBlock& getData() const { return data; }

    // The one "no information" value that every unrecognised message and
    // every time-out is a copy of.
    static const AnalyzedInformation& getDefault();

private:
    MessageKind kind;
    juce::MemoryBlock data;
};
}
