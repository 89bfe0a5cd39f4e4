/*
 * Turns bytes into a JUCE string only after every code point decodes as UTF-8 and none is NUL.
 * Environment values go through the same check.
 */
#include "platform/Utf8Text.h"

#include <boost/locale/utf.hpp>

#include <cstdlib>
#include <cstring>

namespace platform
{
std::optional<juce::String> textFromUtf8 (const char* bytes, std::size_t size)
{
    using Utf8 = boost::locale::utf::utf_traits<char>;

    for (auto* position = bytes; position != bytes + size;)
    {
        // decode advances position past each code point it reads, so the loop ends exactly at
        // bytes + size.
        const auto codePoint = Utf8::decode (position, bytes + size);

        // Bytes ending mid-sequence decode as incomplete and are refused like illegal ones.
        if (codePoint == boost::locale::utf::illegal || codePoint == boost::locale::utf::incomplete || codePoint == 0)
            return std::nullopt;
    }

    return juce::String::fromUTF8 (bytes, static_cast<int> (size));
}

std::optional<juce::String> textFromUtf8 (const char* nullTerminatedBytes)
{
    return textFromUtf8 (nullTerminatedBytes, std::strlen (nullTerminatedBytes));
}

std::optional<juce::String> readEnvironmentText (const char* name)
{
    const auto* value = std::getenv (name);
    // An unset variable gives an empty string, so it reads the same as one set to empty.
    return value != nullptr ? textFromUtf8 (value) : juce::String();
}
}
