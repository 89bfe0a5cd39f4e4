/*
 * Checks decodeFileUri, which turns a file URI into the raw bytes of a local path, or into a
 * result saying why it cannot. Each UriCase pairs an input with the expected FileUriResult and
 * path. Percent escapes yield bytes as they are, not read as UTF-8 or any other encoding, so
 * Shift-JIS and Latin-1 names come through unchanged. A last test calls decodeUriEscapes on a
 * whole string to pin down how each escape, valid or not, decodes.
 */
#include "platform/FileUri.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using platform::FileUriResult;

struct UriCase
{
    const char* name;
    std::string uri;
    FileUriResult result;
    // Defaulted empty, which is what decodeFileUri must return as the path for every result other
    // than localFile.
    std::string path = {};
};

void PrintTo (const UriCase& c, std::ostream* os)
{
    *os << c.name;
}

const UriCase uriCases[] = {
    { "EmptyHost",                  "file:///tmp/u/Saw.wobtalunit",             FileUriResult::localFile, "/tmp/u/Saw.wobtalunit" },
    { "Localhost",                  "file://localhost/tmp/u/Saw.wobtalunit",    FileUriResult::localFile, "/tmp/u/Saw.wobtalunit" },
    { "LocalhostInCapitals",        "FILE://LocalHost/tmp/u/Saw.wobtalunit",    FileUriResult::localFile, "/tmp/u/Saw.wobtalunit" },
    { "NoAuthority",                "file:/tmp/u/Saw.wobtalunit",               FileUriResult::localFile, "/tmp/u/Saw.wobtalunit" },
    { "ShiftJisEscaped",            "file:///u/%83h%83%89%83%80.wobtalunit",    FileUriResult::localFile, "/u/\x83h\x83\x89\x83\x80.wobtalunit" },
    { "Latin1Escaped",              "file:///u/Voil%E0%20Vol.2.wobtalunit",     FileUriResult::localFile, "/u/Voil\xe0 Vol.2.wobtalunit" },
    { "EscapesInSmallLetters",      "file:///u/caf%c3%a9",                      FileUriResult::localFile, "/u/caf\xc3\xa9" },
    // JUCE read '+' as a blank.
    { "PlusIsAPlus",                "file:///u/a+b.wobtalunit",                 FileUriResult::localFile, "/u/a+b.wobtalunit" },
    { "EscapedSlashIsASlash",       "file:///u%2Fv",                            FileUriResult::localFile, "/u/v" },
    // Left unescaped by some programs: each stands for itself.
    { "UnescapedBlankAndHash",      "file:///u/a b#1.wobtalunit",               FileUriResult::localFile, "/u/a b#1.wobtalunit" },
    { "PercentWithoutHexDigits",    "file:///u/100%.wobtalunit",                FileUriResult::localFile, "/u/100%.wobtalunit" },
    { "PercentWithOneHexDigit",     "file:///u/%4",                             FileUriResult::localFile, "/u/%4" },
    { "SlashesAfterTheEmptyHost",   "file:////u",                               FileUriResult::localFile, "//u" },
    { "AnotherHost",                "file://server/tmp/u/Saw.wobtalunit",       FileUriResult::otherHost },
    { "HostStartingLikeLocalhost",  "file://localhost2/tmp/Saw.wobtalunit",     FileUriResult::otherHost },
    { "EscapedLocalhost",           "file://local%68ost/tmp/Saw.wobtalunit",    FileUriResult::otherHost },
    { "HostWithoutPath",            "file://localhost",                         FileUriResult::notAFileUri },
    { "NothingAfterTheScheme",      "file:",                                    FileUriResult::notAFileUri },
    { "RelativeAfterTheScheme",     "file:tmp/u/Saw.wobtalunit",                FileUriResult::notAFileUri },
    { "RelativeReference",          "tmp/u/Saw.wobtalunit",                     FileUriResult::notAFileUri },
    { "PlainPath",                  "/tmp/u/Saw.wobtalunit",                    FileUriResult::notAFileUri },
    { "AnotherScheme",              "https://example.com/Saw.wobtalunit",       FileUriResult::notAFileUri },
    { "Comment",                    "# file:///tmp/u/Saw.wobtalunit",           FileUriResult::notAFileUri },
    { "Empty",                      "",                                         FileUriResult::notAFileUri },
    // Cut at the zero byte, it named another file.
    { "ZeroByte",                   "file:///tmp/u/Saw.wobtalunit%00.png",      FileUriResult::zeroByte },
    { "ZeroByteInAFolder",          "file:///tmp/%00/Saw.wobtalunit",           FileUriResult::zeroByte },
};

class FileUriTest : public ::testing::TestWithParam<UriCase>
{
};

TEST_P (FileUriTest, DecodesToThePathsBytesOrSaysWhyNot)
{
    const auto& c = GetParam();
    const auto decoded = platform::decodeFileUri (c.uri);

    EXPECT_EQ (decoded.result, c.result);
    EXPECT_EQ (decoded.path, c.path);
}

INSTANTIATE_TEST_SUITE_P (Uris, FileUriTest, ::testing::ValuesIn (uriCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// %00 gives a real zero byte, %2e and %FF show that both letter cases decode, and %G1 and a
// trailing % are kept as text.
TEST (FileUriEscapesTest, EveryEscapeIsOneByteTheZeroByteToo)
{
    EXPECT_EQ (platform::decodeUriEscapes ("file:///a%00b%2e%FF%G1%"), std::string ("file:///a\0b.\xff%G1%", 17));
}
}
