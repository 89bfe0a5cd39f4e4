/*
 * Checks a name-to-font lookup in four ways: what it returns and prints to standard output for a
 * name it lacks, that names match case-sensitively, that a second add under one name keeps the
 * first font, and that setFontHeight changes what later lookups return but not fonts already
 * handed out.
 */
#include <gtest/gtest.h>

#include "ui/FontLibrary.h"

namespace
{
// A library of its own per test, so that no test sees another's fonts.
class FontLibraryTest : public ::testing::Test
{
protected:
    ui::FontLibrary library;
};

TEST_F (FontLibraryTest, BeforeStartupTheDefaultFontIsArialUnicodeAt18Pixels)
{
    // A miss is reported on standard output, so output is captured around the lookup and compared
    // as text.
    testing::internal::CaptureStdout();
    // No font has been added and no default set, so this shows the library's own starting default.
    const auto font = library.getFont ("ListName");
    const auto output = testing::internal::GetCapturedStdout();

    EXPECT_EQ (font.getTypefaceName(), "Arial Unicode MS");
    EXPECT_FLOAT_EQ (font.getHeight(), 18.0f);
    EXPECT_EQ (output, "Font not found: ListName\n");
}

TEST_F (FontLibraryTest, EveryLookupOfAMissingNameReportsItAndGivesTheDefaultFont)
{
    // A default other than the starting one, so the misses below are seen to return whatever
    // default is current.
    library.setDefaultFont (juce::Font ("DejaVu Sans", 16.0f, juce::Font::plain));

    testing::internal::CaptureStdout();
    const auto first = library.getFont ("Nowhere");
    const auto second = library.getFont ("Nowhere");
    const auto output = testing::internal::GetCapturedStdout();

    // Each miss prints its own line, and nothing is remembered between the two lookups.
    EXPECT_EQ (output, "Font not found: Nowhere\nFont not found: Nowhere\n");
    EXPECT_EQ (first, library.getDefaultFont());
    EXPECT_EQ (second, library.getDefaultFont());
}

TEST_F (FontLibraryTest, NamesAreCaseSensitive)
{
    library.addFont ("Label", juce::Font ("DejaVu Sans", 16.0f, juce::Font::plain));

    testing::internal::CaptureStdout();
    // Only the capitalisation differs from the added name, and that alone makes a miss.
    library.getFont ("label");
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "Font not found: label\n");
}

TEST_F (FontLibraryTest, AFontAddedTwiceKeepsItsFirstSize)
{
    library.addFont ("TabBarButton", juce::Font ("DejaVu Sans", 12.0f, juce::Font::plain));
    // The second add, at 16, does not replace the first.
    library.addFont ("TabBarButton", juce::Font ("DejaVu Sans", 16.0f, juce::Font::plain));

    EXPECT_FLOAT_EQ (library.getFont ("TabBarButton").getHeight(), 12.0f);
}

TEST_F (FontLibraryTest, SetFontHeightResizesOnlyLaterCopies)
{
    library.addFont ("ListName", juce::Font ("DejaVu Sans", 18.0f, juce::Font::plain));
    // Taken before the resize, and getFont hands back a copy, so this one stays at 18.
    const auto copyBefore = library.getFont ("ListName");

    library.setFontHeight ("ListName", 15);

    EXPECT_FLOAT_EQ (library.getFont ("ListName").getHeight(), 15.0f);
    EXPECT_FLOAT_EQ (copyBefore.getHeight(), 18.0f);
}

TEST_F (FontLibraryTest, SetFontHeightOfAMissingNameReportsItAndChangesNothing)
{
    library.addFont ("ListName", juce::Font ("DejaVu Sans", 18.0f, juce::Font::plain));
    const auto defaultBefore = library.getDefaultFont();

    testing::internal::CaptureStdout();
    // Two letters are swapped against the added name, so this is a miss: it is reported, and
    // neither the added font nor the default is resized.
    library.setFontHeight ("ListNmae", 24);
    const auto output = testing::internal::GetCapturedStdout();

    EXPECT_EQ (output, "Font not found: ListNmae\n");
    EXPECT_FLOAT_EQ (library.getFont ("ListName").getHeight(), 18.0f);
    EXPECT_EQ (library.getDefaultFont(), defaultBefore);
}
}
