/*
 * Checks how a typeface name is picked for a language from a list of desktop faces, and that the
 * real desktop yields one for English and Japanese. Each ChoiceCase holds faces in the desktop's
 * order, a language and the expected name. The parameterized test hands the faces and language to
 * chooseDesktopTypeface and compares the juce::String it returns, where an empty string means no
 * face fits.
 */
#include <gtest/gtest.h>

#include "platform/DesktopTypeface.h"

namespace
{
using platform::FontFace;
using platform::LanguageId;

struct ChoiceCase
{
    const char* name;
    std::vector<FontFace> faces;
    LanguageId language;
    const char* expected;
};

// gtest prints a failing parameter with this, so the case's name appears instead of a dump of its
// bytes.
void PrintTo (const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

// In the cases below, only faces whose third field is true are picked for Japanese, a true fourth
// field wins over a false one, and the faces whose paths end in .ttc and .t1 are never chosen.
const FontFace dejaVu { "DejaVu Sans", "/fonts/DejaVuSans.ttf", false, true };
const FontFace notoCjk { "Noto Sans CJK JP", "/fonts/NotoSansCJK-Regular.ttc", true, true };
const FontFace ipaGothic { "IPAGothic", "/fonts/ipag.ttf", true, false };
const FontFace ipaPGothic { "IPAPGothic", "/fonts/ipagp.ttf", true, true };
const FontFace monoOnly { "DejaVu Sans Mono", "/fonts/DejaVuSansMono.ttf", false, false };
const FontFace typeOne { "Nimbus Sans", "/fonts/NimbusSans-Regular.t1", false, true };

// Face order matters: for English the first usable face wins, so { dejaVu, ipaPGothic } gives
// DejaVu Sans, while for Japanese ipaGothic, though listed first, loses to ipaPGothic.
const ChoiceCase choiceCases[] = {
    { "TheDesktopsFirstChoice",               { dejaVu, ipaPGothic },             LanguageId::englishUnitedStates, "DejaVu Sans" },
    { "JapaneseNeedsJapaneseGlyphs",          { dejaVu, ipaPGothic },             LanguageId::japanese,            "IPAPGothic" },
    { "CollectionsJuceCannotLoadAreSkipped",  { notoCjk, ipaPGothic },            LanguageId::japanese,            "IPAPGothic" },
    { "ProportionalBeatsFixedSpacing",        { ipaGothic, dejaVu, ipaPGothic },  LanguageId::japanese,            "IPAPGothic" },
    { "FixedSpacingWhenNothingElseFits",      { ipaGothic, dejaVu },              LanguageId::japanese,            "IPAGothic" },
    { "UnknownFileTypesAreSkipped",           { typeOne, monoOnly },              LanguageId::englishUnitedStates, "DejaVu Sans Mono" },
    { "NoJapaneseFaceGivesNoName",            { dejaVu, notoCjk },                LanguageId::japanese,            "" },
    { "NoFacesGiveNoName",                    {},                                 LanguageId::englishUnitedStates, "" },
};

class DesktopTypefaceChoiceTest : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P (DesktopTypefaceChoiceTest, ChoosesALoadableFaceForTheLanguage)
{
    const auto& c = GetParam();
    EXPECT_EQ (platform::chooseDesktopTypeface (c.faces, c.language), juce::String (c.expected));
}

// The case name becomes the test name, so names must stay unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P (DesktopTypeface, DesktopTypefaceChoiceTest, ::testing::ValuesIn (choiceCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// Unlike the cases above, this depends on the fonts of the machine that runs it.
TEST (DesktopTypefaceTest, ThisDesktopHasATypefaceForBothLanguages)
{
    EXPECT_TRUE (platform::getDesktopTypefaceName (LanguageId::englishUnitedStates).isNotEmpty());
    EXPECT_TRUE (platform::getDesktopTypefaceName (LanguageId::japanese).isNotEmpty());
}
}
