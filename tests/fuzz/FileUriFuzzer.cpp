// Feeds raw bytes through the decoding of a dropped or chosen file's URI, as
// JUCE hands the URIs of a drop on: checks that a path is given exactly for
// a local file URI, never holds a zero byte, and is the URI's own bytes
// after its authority, each escape one byte.

#include "platform/FileUri.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string uri (reinterpret_cast<const char*> (data), size);
    const auto decoded = platform::decodeFileUri (uri);
    const auto isLocal = decoded.result == platform::FileUriResult::localFile;

    if (isLocal != ! decoded.path.empty() || decoded.path.find ('\0') != std::string::npos)
        __builtin_trap();

    if (isLocal)
    {
        // The path is the tail of the whole URI, decoded, and starts at a "/".
        const auto whole = platform::decodeUriEscapes (uri);

        if (decoded.path.front() != '/' || whole.size() < decoded.path.size()
            || whole.compare (whole.size() - decoded.path.size(), decoded.path.size(), decoded.path) != 0)
            __builtin_trap();
    }

    return 0;
}
