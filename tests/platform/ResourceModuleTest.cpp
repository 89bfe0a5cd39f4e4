/*
 * Checks which entry a ResourceModule returns from findResource, given a list of Resource entries
 * and a user-interface language. Each Resource carries a name, a type, a language, a data pointer
 * and a byte count. The tests compare the returned data pointer with the static byte arrays, so
 * they check which entry was chosen, not its content. The parameterised cases cover the choice of
 * language and its fallbacks, and two plain tests cover case-insensitive matching and lookups that
 * find nothing.
 */
#include "platform/ResourceModule.h"

#include <gtest/gtest.h>

namespace
{
using platform::LanguageId;
using platform::Resource;
using platform::ResourceModule;

const char englishBytes[] = "english";
const char japaneseBytes[] = "japanese";
const char otherBytes[] = "other";

// The counts are the string lengths without the terminating zero: 7 for "english", 8 for
// "japanese" and 5 for "other".
Resource english() { return { "LocalizableStrings", "xml", LanguageId::englishUnitedStates, englishBytes, 7 }; }
Resource japanese() { return { "LocalizableStrings", "xml", LanguageId::japanese, japaneseBytes, 8 }; }
Resource other(LanguageId language) { return { "LocalizableStrings", "xml", language, otherBytes, 5 }; }

struct LanguageCase
{
    const char* description;
    std::vector<Resource> resources;
    LanguageId userInterfaceLanguage;
    // Compared by address with the found resource's data, so it must be one of the three byte
    // arrays above.
    const void* expected;
};

class ResourceModuleLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(ResourceModuleLanguageTest, PicksTheLanguageLikeTheWindowsLoader)
{
    const auto& param = GetParam();
    const ResourceModule module { param.resources, param.userInterfaceLanguage };

    const auto* found = module.findResource("LocalizableStrings", "xml");

    ASSERT_NE(found, nullptr) << param.description;
    EXPECT_EQ(found->data, param.expected) << param.description;
}

const auto french = static_cast<LanguageId> (1036);

// The cases give the order of choice: the interface language first, then English United States,
// then the first entry listed. List order decides only when neither language is present, as with
// `french` and Japanese under an English interface.
INSTANTIATE_TEST_SUITE_P(Languages, ResourceModuleLanguageTest, ::testing::Values(
    LanguageCase { "English interface", { english(), japanese() }, LanguageId::englishUnitedStates, englishBytes },
    LanguageCase { "Japanese interface", { english(), japanese() }, LanguageId::japanese, japaneseBytes },
    LanguageCase { "Japanese listed first", { japanese(), english() }, LanguageId::englishUnitedStates, englishBytes },
    LanguageCase { "missing language falls back to English", { other(french), english() }, LanguageId::japanese, englishBytes },
    LanguageCase { "without English the first one", { other(french), japanese() }, LanguageId::englishUnitedStates, otherBytes }));

TEST(ResourceModuleTest, MatchesNameAndTypeWithoutRegardToCase)
{
    const ResourceModule module { { english() }, LanguageId::englishUnitedStates };

    const auto* found = module.findResource("LOCALIZABLESTRINGS", "XML");

    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->data, englishBytes);
}

TEST(ResourceModuleTest, UnknownNameOrTypeFindsNothing)
{
    const ResourceModule module { { english(), japanese() }, LanguageId::japanese };

    EXPECT_EQ(module.findResource("LocalizableString", "xml"), nullptr);
    EXPECT_EQ(module.findResource("LocalizableStrings", "png"), nullptr);
    // A module built from an empty list answers with nullptr.
    EXPECT_EQ(ResourceModule({}, LanguageId::japanese).findResource("LocalizableStrings", "xml"), nullptr);
}
}
