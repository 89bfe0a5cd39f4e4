#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace platform
{
// The whole content of a regular file of at most maxBytes. Nothing when the
// path is missing, names something else (a FIFO, a device, a folder), is
// larger or cannot be read. Opening never waits for a writer.
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes);

// Puts the content in place of the file: written to a new file beside it
// with the old file's mode (0644 for a new one), flushed to the disk, renamed
// over it, and the rename flushed with the folder. On any failure (a short
// write on a full disk among them) the new file is removed and whatever was
// at the path stays as it was. New files that an earlier replacement left
// behind when it was killed are removed first. A symbolic link at the path
// is itself replaced: see followSymbolicLinks.
bool replaceRegularFile (const juce::File& file, const juce::MemoryBlock& content);

// Where the symbolic links from the path lead, as the kernel follows them;
// the path itself when it is no link. A chain that loops or cannot be read
// ends at its last link.
juce::File followSymbolicLinks (const juce::File& file);

// Renames whatever is at the path (a file, a folder, a FIFO) to the path
// with the suffix, or with the suffix and "-2", "-3"... when that is taken.
// False when there is nothing at the path or the rename fails.
bool moveAside (const juce::File& file, const juce::String& suffix);
}
