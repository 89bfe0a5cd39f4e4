// JUCE's String as this build compiles it: bytes taken in as UTF-8 that are
// not well-formed become U+FFFD, one for each byte, and every way in agrees.
// JUCE as shipped measures such bytes by decoding them and copies them byte
// by byte, past the end of its buffer.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
struct IllFormedCase
{
    const char* name;
    std::string bytes;
    std::string expected; // as UTF-8
};

void PrintTo (const IllFormedCase& c, std::ostream* os)
{
    *os << c.name;
}

// The three bytes that each ill-formed input byte turns into in the expected text.
#define REPLACED "\xef\xbf\xbd"

// Literals such as "\xc0" "abc" are split because a hex escape runs on over every hex digit that
// follows it. Written as one literal, the escape would swallow the letters. Each expected value
// has one REPLACED for every input byte that is not part of a well-formed sequence.
const IllFormedCase illFormedCases[] = {
    { "WellFormedIsKept", "\xe3\x83\x89\xe3\x83\xa9\xe3\x83\xa0 Voil\xc3\xa0 \xf0\x9f\x8e\xb9", "\xe3\x83\x89\xe3\x83\xa9\xe3\x83\xa0 Voil\xc3\xa0 \xf0\x9f\x8e\xb9" },
    { "ShiftJisDrum", "\x83\x68\x83\x89\x83\x80.wobtalunit", REPLACED "h" REPLACED REPLACED REPLACED REPLACED ".wobtalunit" },
    { "ShiftJisSakura", "\x82\xb3\x82\xad\x82\xe7", REPLACED REPLACED REPLACED REPLACED REPLACED REPLACED },
    { "HalfWidthTaBeforeAscii", "\xc0" "abc", REPLACED "abc" },
    { "Latin1EndingInAGrave", "Voil\xe0", "Voil" REPLACED },
    { "Latin1AGraveBeforeAscii", "\xe0 garder", REPLACED " garder" },
    { "OverlongZero", "a\xc0\x80" "bcdefgh", "a" REPLACED REPLACED "bcdefgh" },
    { "OverlongFourBytes", "\xf0\x80\x80\x80xyz", REPLACED REPLACED REPLACED REPLACED "xyz" },
    { "Surrogate", "\xed\xa0\x80", REPLACED REPLACED REPLACED },
    { "BeyondU10FFFF", "\xf4\x90\x80\x80", REPLACED REPLACED REPLACED REPLACED },
    { "CutShortAtTheEnd", "ab\xe3\x83", "ab" REPLACED REPLACED },
    { "LeadsF8ToFF", "\xf8\xbf\xbf\xbf\xbf\xff", REPLACED REPLACED REPLACED REPLACED REPLACED REPLACED },
};

class JuceStringFromBytesTest : public ::testing::TestWithParam<IllFormedCase>
{
protected:
    // Checks a String against the current case. Its bytes must equal expected, and the byte count
    // it works out by decoding must equal the length of what it holds. It must also pass the
    // validity check, with a limit one past expected's length so that the terminator fits.
    static void expectAsWanted (const juce::String& text, const char* way)
    {
        const auto& wanted = GetParam().expected;
        EXPECT_EQ (std::string (text.toRawUTF8()), wanted) << way;
        // What the String counts by decoding is what it holds.
        EXPECT_EQ (text.getNumBytesAsUTF8(), std::strlen (text.toRawUTF8())) << way;
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), static_cast<int> (wanted.size()) + 1)) << way;
    }
};

TEST_P (JuceStringFromBytesTest, EveryWayInGivesWellFormedText)
{
    const auto& bytes = GetParam().bytes;

    // Each way in is labelled, so a failure names the conversion that went wrong.
    expectAsWanted (juce::String (juce::CharPointer_UTF8 (bytes.c_str())), "CharPointer_UTF8");
    expectAsWanted (juce::String::fromUTF8 (bytes.c_str()), "fromUTF8");
    expectAsWanted (juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size())), "fromUTF8 with a size");
    expectAsWanted (juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size())),
                    "from start to end");
    // No case holds a newline, so splitting on one leaves the whole text as token 0, built anew by
    // the tokenizer.
    expectAsWanted (juce::StringArray::fromTokens (juce::String (juce::CharPointer_UTF8 (bytes.c_str())), "\n", {})[0], "a copy");
}

TEST_P (JuceStringFromBytesTest, TextBuiltOnItIsWellFormedToo)
{
    const auto text = juce::String::fromUTF8 (GetParam().bytes.c_str());
    // Concatenation, upper-casing, dropping the first character and replacing each build new text
    // on the converted string.
    const auto joined = "<" + text + ">" + text.toUpperCase() + text.substring (1) + text.replace ("a", "b");

    EXPECT_EQ (joined.getNumBytesAsUTF8(), std::strlen (joined.toRawUTF8()));
    // No case contains a path separator, so the text stays a single file name and must come back
    // unchanged.
    EXPECT_EQ (juce::File ("/tmp").getChildFile (text).getFileName(), text);
}

INSTANTIATE_TEST_SUITE_P (Bytes, JuceStringFromBytesTest, ::testing::ValuesIn (illFormedCases),
                          [] (const auto& info) { return std::string (info.param.name); });
}
