/*
 * Pairs a message kind with its data; getDefault returns one static NoInformation value with empty
 * data, made on its first call.
 */
#include "midi/AnalyzedInformation.h"

namespace zarnet_midi
{
AnalyzedInformation::AnalyzedInformation(MessageKind messageKind, const juce::MemoryBlock& messageData)
    : kind(messageKind),
      data(messageData)
{
}

const AnalyzedInformation& AnalyzedInformation::getDefault()
{
    static const AnalyzedInformation noInformation(MessageKind::NoInformation, {});
    return noInformation;
}
}
