/*
 * Checks platform::findUnreadablePart on paths inside a test folder that holds one file, named
 * "There", then U+FFFD, then ".wobtalunit". A missing path whose names hold U+FFFD is reported by
 * the part that cannot be read, with the folder coming before the file name. A missing path with
 * readable names, and the existing file whose name really holds U+FFFD, both report none.
 */
#include "platform/UnreadableName.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using platform::UnreadablePart;

// The UTF-8 bytes of U+FFFD.
const std::string replacement = "\xef\xbf\xbd";

struct UnreadableCase
{
    const char* name;
    std::string inFolder;
    UnreadablePart part;
};

void PrintTo (const UnreadableCase& c, std::ostream* os)
{
    *os << c.name;
}

// When both the folder name and the file name hold the character, the folder is reported.
const UnreadableCase unreadableCases[] = {
    { "FileName",                  "/Voil" + replacement + ".wobtalunit",                      UnreadablePart::fileName },
    { "FolderName",                "/" + replacement + replacement + "/Saw.wobtalunit",        UnreadablePart::folderName },
    { "BothNamesTheFolderFirst",   "/" + replacement + "/" + replacement + ".wobtalunit",      UnreadablePart::folderName },
    { "MissingWithReadableNames",  "/Missing.wobtalunit",                                       UnreadablePart::none },
    // U+FFFD is a character a name may hold.
    { "ThereWithTheCharacter",     "/There" + replacement + ".wobtalunit",                     UnreadablePart::none },
};

class UnreadableNameTest : public ::testing::TestWithParam<UnreadableCase>
{
protected:
    pelto_test::TestFolder folder { "unreadable" };
};

TEST_P (UnreadableNameTest, OnlyAPathThatLeadsNowhereIsLookedAt)
{
    // The file is made under its UTF-8 name on each run, so that the ThereWithTheCharacter case
    // points at something that exists.
    ASSERT_TRUE (folder.getFile().getChildFile (juce::CharPointer_UTF8 (("There" + replacement + ".wobtalunit").c_str()))
                     .replaceWithText ("x"));

    EXPECT_EQ (platform::findUnreadablePart (folder.getFile().getFullPathName().toStdString() + GetParam().inFolder),
               GetParam().part);
}

INSTANTIATE_TEST_SUITE_P (Paths, UnreadableNameTest, ::testing::ValuesIn (unreadableCases),
                          [] (const auto& info) { return std::string (info.param.name); });
}
