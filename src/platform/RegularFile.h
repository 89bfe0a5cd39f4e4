#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace platform
{
// The whole content of a regular file of at most maxBytes. Nothing when the
// path is missing, names something else (a FIFO, a device, a folder), is
// larger or cannot be read. Opening never waits for a writer.
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes);
}
