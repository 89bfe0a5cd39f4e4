#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

namespace platform
{
// Names, arguments and environment variables are bytes. They become text
// only when they are well-formed UTF-8 (no overlong form, no surrogate,
// nothing past U+10FFFF); otherwise there is nothing, never a guess.
std::optional<juce::String> textFromUtf8 (const char* bytes, std::size_t size);
std::optional<juce::String> textFromUtf8 (const char* nullTerminatedBytes);

// An environment variable's value: empty when it is not set, nothing when it
// is not UTF-8.
std::optional<juce::String> readEnvironmentText (const char* name);
}
