#pragma once

#include "midi/CWQVMidiMessage.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// The tests write messages as byte vectors; the program takes and gives
// memory blocks and transport messages.
namespace pelto_test
{
using Bytes = std::vector<uint8_t>;

inline Bytes toBytes(const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const uint8_t*>(block.getData());
    return Bytes(data, data + block.getSize());
}

inline juce::MemoryBlock toBlock(const Bytes& bytes)
{
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

inline CWQVMidiMessage toMessage(const Bytes& bytes)
{
    return CWQVMidiMessage(bytes.data(), static_cast<unsigned int>(bytes.size()));
}
}
