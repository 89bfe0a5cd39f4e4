#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace platform
{
// What a port tells about itself: its name and the manufacturer and product
// ids of its driver (0 for the system's ports).
struct MidiPortInfo
{
    juce::String name;
    std::uint16_t manufacturerId = 0;
    std::uint16_t productId = 0;
};
}
