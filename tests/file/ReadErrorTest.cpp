/*
 * Checks that getReadErrorMessage turns each read error code into its text from the loaded message
 * table, and gives empty text for codes outside it.
 */
#include "file/ReadError.h"

#include "resources/CWQVResource.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ReadErrorMessage, EveryCodeHasTheTextOfItsKey)
{
    // The expected texts are English, so with another language loaded the test is skipped, not
    // failed.
    if (getLocalizedText("Common_Language") != "en")
        GTEST_SKIP() << "the English message table is not the one loaded";

    // Position in the array is the code, giving 30 texts for codes 0 to 29. Codes 13 and 17 share
    // one text, so each is checked by position.
    const char* const texts[] = {
        "Succeeded.",
        "Could not open file.",
        "Invalid Type",
        "Invalid Type1",
        "Invalid Type2",
        "Invalid Type3",
        "Invalid Type4",
        "Invalid Type5",
        "Invalid Type6",
        "Invalid Type7",
        "Invalid Type8",
        "Could not read data from file.",
        "File is not a Pelto digital data file.",
        "File format is not supported.",
        "Could not parse XML data.",
        "File is missing required information, or is corrupted.",
        "Could not read user unit file.",
        "File format is not supported.",
        "User unit targets an invalid or unrecognized module.",
        "User unit file is missing manifest data.",
        "User unit file is missing payload data.",
        "Could not parse user unit manifest data.",
        "Could not parse user unit data.",
        "Could not import user unit data.",
        "Could not find free modfx slot to load user unit.",
        "Could not find free delfx slot to load user unit.",
        "Could not find free revfx slot to load user unit.",
        "Could not find free osc slot to load user unit.",
        "Wrong target module. Wrong tab selected?",
        "The file's name cannot be read: it is not in UTF-8. Rename the file and try again.",
    };

    for (int code = 0; code < static_cast<int>(std::size(texts)); ++code)
        EXPECT_EQ(getReadErrorMessage(code), texts[code]) << "code " << code;
}

TEST(ReadErrorMessage, ValuesOutsideTheTableGiveNoText)
{
    // -1, 35 and both int extremes all give empty text.
    for (const int code : { -1, 35, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() })
        EXPECT_TRUE(getReadErrorMessage(code).isEmpty()) << code;
}
