#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace platform
{
// The whole content of a regular file of at most maxBytes. Nothing when the
// path is missing, names something else (a FIFO, a device, a folder), is
// larger or cannot be read. Opening never waits for a writer.
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes);

// Puts the content in place of the file: written to a new file beside it,
// flushed to the disk, then renamed over it. On any failure (a short write
// on a full disk among them) the new file is removed and whatever was at the
// path stays as it was.
bool replaceRegularFile (const juce::File& file, const juce::MemoryBlock& content);

// Renames whatever is at the path (a file, a folder, a FIFO) to the path
// with the suffix, or with the suffix and "-2", "-3"... when that is taken.
// False when there is nothing at the path or the rename fails.
bool moveAside (const juce::File& file, const juce::String& suffix);
}
