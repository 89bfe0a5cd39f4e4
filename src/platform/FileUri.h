#pragma once

#include <string>
#include <string_view>

namespace platform
{
// What a URI of a dropped or chosen file names.
enum class FileUriResult
{
    // A file on this machine: file:///p, file://localhost/p or file:/p.
    localFile,
    // Not a file URI at all: another scheme, or a reference relative to
    // something the program does not know (which must not become the
    // working folder).
    notAFileUri,
    // A file URI naming another machine.
    otherHost,
    // A %00, which no name can hold: taken as the end of the name, it would
    // open another file.
    zeroByte
};

struct DecodedFileUri
{
    FileUriResult result;
    // The path's bytes, its escapes decoded; only for a local file.
    std::string path;
};

// Decodes a file URI to the bytes of the path it names. Each %XX is one byte,
// whatever the bytes make; every other character stands for itself, as some
// programs leave blanks, '#' or a '%' of a name unescaped.
DecodedFileUri decodeFileUri (std::string_view uri);

// The whole URI with its escapes decoded, %00 included: enough to tell
// which kind of file it names by its ending.
std::string decodeUriEscapes (std::string_view uri);
}
