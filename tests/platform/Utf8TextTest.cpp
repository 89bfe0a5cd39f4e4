/*
 * Checks that platform::textFromUtf8, in both its zero-terminated and its sized form, and
 * platform::readEnvironmentText accept the cases marked as UTF-8 and refuse the others. Accepted
 * bytes must come back unchanged as a juce::String. The refused forms include overlong encodings,
 * a surrogate, a code point beyond U+10FFFF, a sequence cut short, a lone continuation byte and an
 * FF lead byte.
 */
#include "platform/Utf8Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
struct BytesCase
{
    const char* name;
    std::string bytes;
    bool isUtf8;
};

void PrintTo (const BytesCase& c, std::ostream* os)
{
    *os << c.name;
}

// Names as they come from disks, archives and shells.
const BytesCase bytesCases[] = {
    { "Ascii", "Saw Osc.wobtalunit", true },
    { "Empty", "", true },
    { "JapaneseInUtf8", "\xe3\x83\x89\xe3\x83\xa9\xe3\x83\xa0.wobtalunit", true },
    { "FourBytes", "\xf0\x9f\x8e\xb9", true },
    { "HighestCodePoint", "\xf4\x8f\xbf\xbf", true },
    { "ShiftJisDrum", "\x83\x68\x83\x89\x83\x80.wobtalunit", false },
    { "ShiftJisHalfWidthTa", "\xc0.wobtalunit", false },
    { "Latin1EndingInAGrave", "Voil\xe0", false },
    { "Latin1Folder", "Donn\xe9" "es \xe0 garder", false },
    { "OverlongZero", "a\xc0\x80" "b", false },
    { "OverlongSlash", "\xe0\x80\xaf", false },
    { "Surrogate", "\xed\xa0\x80", false },
    { "BeyondU10FFFF", "\xf4\x90\x80\x80", false },
    { "CutShortAtTheEnd", "\xe3\x83", false },
    { "LoneContinuation", "\x80", false },
    { "LeadFF", "\xff", false },
};

class Utf8TextTest : public ::testing::TestWithParam<BytesCase>
{
};

TEST_P (Utf8TextTest, BytesBecomeTextOnlyWhenTheyAreUtf8)
{
    const auto& bytes = GetParam().bytes;
    const auto text = platform::textFromUtf8 (bytes.c_str());

    ASSERT_EQ (text.has_value(), GetParam().isUtf8);

    // Converting back to std::string must give the input bytes, so no replacement or normalisation
    // took place.
    if (text)
        EXPECT_EQ (text->toStdString(), bytes);

    // The sized form must agree; for these cases the size equals the zero-terminated length.
    EXPECT_EQ (platform::textFromUtf8 (bytes.data(), bytes.size()).has_value(), GetParam().isUtf8);
}

TEST_P (Utf8TextTest, AnEnvironmentVariableIsReadTheSameWay)
{
    const auto* name = "PELTO_UTF8_TEXT_TEST";
    // setenv stores the raw bytes, so the variable carries the same sequences the case lists.
    ASSERT_EQ (::setenv (name, GetParam().bytes.c_str(), 1), 0);

    const auto value = platform::readEnvironmentText (name);
    ::unsetenv (name);

    ASSERT_EQ (value.has_value(), GetParam().isUtf8);

    if (value)
        EXPECT_EQ (value->toStdString(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P (Names, Utf8TextTest, ::testing::ValuesIn (bytesCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (Utf8Text, AZeroByteWithinTheSizeIsNoText)
{
    // The size counts the zero byte, so the sized form sees it inside the text and refuses it,
    // where a zero-terminated read would stop there.
    EXPECT_FALSE (platform::textFromUtf8 ("a\0b", 3).has_value());
}

TEST (Utf8Text, AnUnsetEnvironmentVariableIsEmpty)
{
    ::unsetenv ("PELTO_UTF8_TEXT_TEST");
    // Comparing with juce::String() checks for an optional that holds an empty string, not for one
    // with no value.
    EXPECT_EQ (platform::readEnvironmentText ("PELTO_UTF8_TEXT_TEST"), juce::String());
}
}
