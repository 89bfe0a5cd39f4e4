// Feeds raw bytes through what turns a command line into arguments: bytes
// as JUCE takes them from argv or from a later start's message, split as
// the program splits them.

#include "application/CommandLineProcessor.h"
#include "platform/Utf8Text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
bool isWellFormed (const juce::String& text)
{
    return text.getNumBytesAsUTF8() == std::strlen (text.toRawUTF8())
           && platform::textFromUtf8 (text.toRawUTF8()).has_value();
}
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string bytes (reinterpret_cast<const char*> (data), size);

    // As argv gives it (up to its first zero byte), and as the instance
    // channel gives a later start's line (with its size).
    const juce::String fromArgument (juce::CharPointer_UTF8 (bytes.c_str()));
    const auto fromChannel = juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size()));

    for (const auto& commandLine : { fromArgument, fromChannel })
    {
        if (! isWellFormed (commandLine))
            __builtin_trap();

        for (const auto& argument : zarnet_application::CommandLineProcessor::splitArguments (commandLine))
            if (! isWellFormed (argument) || argument.containsChar ('"'))
                __builtin_trap();
    }

    // Bytes that are UTF-8 are kept as they are, and only they are text.
    const auto text = platform::textFromUtf8 (bytes.data(), bytes.size());

    if (text.has_value() != (fromChannel.toStdString() == bytes && bytes.find ('\0') == std::string::npos))
        __builtin_trap();

    return 0;
}
