#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace platform
{
// The whole content of a regular file of at most maxBytes, links followed.
// Nothing when the path is missing, leads to something else (a FIFO, a
// device, a folder, which are not even opened), is larger or cannot be
// read.
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes);

// The same for a path given by its bytes, which need not be UTF-8.
std::optional<juce::MemoryBlock> readRegularFile (const std::string& path, size_t maxBytes);

// Puts the content in place of the regular file at the path, or of nothing:
// written to a new file beside it with the old file's owner, group and mode
// (0644 for a new one), always readable by its owner, flushed to the disk,
// renamed over it, and the rename flushed with the folder. Where the owner
// or the mode may not be set, or the filesystem has no working locks, the
// file still gets the content. On any failure (a short write on a full disk among
// them) the new file is removed and whatever was at the path stays as it
// was; anything there but a regular file is never replaced. New files that
// an earlier replacement left behind when it was killed are removed first,
// but not one whose replacement is still under way in another process.
bool replaceRegularFile (const juce::File& file, const juce::MemoryBlock& content);

// Where a replacement of the file goes: a symbolic link at the path is
// followed, as the kernel follows it, when it leads to a regular file or to
// a name not there yet in a folder that exists, and the program can name
// where it leads (valid UTF-8). Otherwise (no link, or a link to a folder, a
// device or a FIFO, any path the kernel refuses: a loop, more links than it
// follows, folder links counted, a trailing slash, no permission; a missing
// folder) the path itself.
juce::File findFileToReplace (const juce::File& file);

// Whether anything is at the path itself, a link that leads nowhere too.
bool existsAtPath (const juce::File& file);

// Whether the path itself holds a regular file: a link is not one.
bool isRegularFileAtPath (const juce::File& file);

// Renames whatever is at the path (a file, a folder, a FIFO, a link) to the
// path with the suffix, or with the suffix and "-2", "-3"... when that is
// taken, never replacing anything, even what another program puts there
// meanwhile. Where the filesystem can neither rename without replacing nor
// give a file a second name, the free name is taken with an empty file or
// folder first, and only that is renamed over. False when there is nothing
// at the path or the rename fails.
bool moveAside (const juce::File& file, const juce::String& suffix);
}
