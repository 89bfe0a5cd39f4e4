/*
 * Checks platform::getUserInterfaceLanguage, which maps the locale variables to English United
 * States or to Japanese. The parameterised cases pass a lookup callback over a map, so the real
 * environment is not touched; the last test sets the real variables. From the cases: LC_ALL, then
 * LC_MESSAGES, then LANG decide, and an empty value is skipped. The first non-empty value decides
 * even when it is C or another language. "ja", with or without a territory and codeset, gives
 * Japanese, while Javanese and German give English. A value that is not UTF-8 gives English and
 * hides the variables after it.
 */
#include "platform/UserInterfaceLanguage.h"
#include "platform/Utf8Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace
{
using platform::LanguageId;

struct LocaleCase
{
    const char* description;
    std::map<std::string, std::string> environment;
    LanguageId expected;
};

class UserInterfaceLanguageTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(UserInterfaceLanguageTest, FollowsTheFirstLocaleVariableThatIsSet)
{
    const auto& environment = GetParam().environment;

    const auto language = platform::getUserInterfaceLanguage([&] (const char* name)
    {
        const auto found = environment.find(name);
        // Both arms become std::optional<juce::String>. An unset name gives an empty string, which
        // is skipped like an empty value. Bytes that are not UTF-8 give no value at all, which
        // hides the later variables.
        return found == environment.end() ? juce::String() : platform::textFromUtf8(found->second.c_str());
    });

    EXPECT_EQ(language, GetParam().expected);
}

const LocaleCase localeCases[] = {
    { "nothing set", {}, LanguageId::englishUnitedStates },
    { "LANG Japanese", { { "LANG", "ja_JP.UTF-8" } }, LanguageId::japanese },
    { "LANG bare ja", { { "LANG", "ja" } }, LanguageId::japanese },
    { "LANG English", { { "LANG", "en_US.UTF-8" } }, LanguageId::englishUnitedStates },
    { "LANG German", { { "LANG", "de_DE.UTF-8" } }, LanguageId::englishUnitedStates },
    { "LANG C", { { "LANG", "C" } }, LanguageId::englishUnitedStates },
    { "LANG Javanese is not Japanese", { { "LANG", "jv_ID.UTF-8" } }, LanguageId::englishUnitedStates },
    { "LC_MESSAGES over LANG", { { "LC_MESSAGES", "ja_JP.UTF-8" }, { "LANG", "en_US.UTF-8" } }, LanguageId::japanese },
    { "LC_ALL over LC_MESSAGES", { { "LC_ALL", "en_GB.UTF-8" }, { "LC_MESSAGES", "ja_JP.UTF-8" } }, LanguageId::englishUnitedStates },
    { "LC_ALL over LANG", { { "LC_ALL", "ja_JP.eucJP" }, { "LANG", "C.UTF-8" } }, LanguageId::japanese },
    { "empty LC_ALL is skipped", { { "LC_ALL", "" }, { "LANG", "ja_JP.UTF-8" } }, LanguageId::japanese },
    { "empty LC_MESSAGES is skipped", { { "LC_MESSAGES", "" }, { "LANG", "ja_JP.UTF-8" } }, LanguageId::japanese },
    { "C in LC_MESSAGES hides LANG", { { "LC_MESSAGES", "C" }, { "LANG", "ja_JP.UTF-8" } }, LanguageId::englishUnitedStates },
    { "other variables are ignored", { { "LANGUAGE", "ja" }, { "LC_CTYPE", "ja_JP.UTF-8" } }, LanguageId::englishUnitedStates },
    // A value that is not UTF-8 names no locale the program can read, and still hides the ones after it.
    { "LC_ALL in Latin 1 hides LANG", { { "LC_ALL", "ja_JP.\xe0" }, { "LANG", "ja_JP.UTF-8" } }, LanguageId::englishUnitedStates },
    { "LC_MESSAGES overlong hides LANG", { { "LC_MESSAGES", "ja\xc0\x80" }, { "LANG", "ja_JP.UTF-8" } }, LanguageId::englishUnitedStates },
    { "LANG in Shift JIS", { { "LANG", "\x83\x80" } }, LanguageId::englishUnitedStates },
};

// Test names may hold only letters, digits and underscores, so every other character is dropped
// and spaces become underscores: "LC_ALL over LANG" becomes "LCALL_over_LANG".
INSTANTIATE_TEST_SUITE_P(Locales, UserInterfaceLanguageTest, ::testing::ValuesIn(localeCases),
                          [] (const auto& info)
                          {
                              auto name = juce::String(info.param.description).retainCharacters(
                                  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
                              return name.replaceCharacter(' ', '_').toStdString();
                          });

// Read from this process's environment, where the bytes need not be UTF-8:
// each variable alone.
TEST(UserInterfaceLanguage, AVariableThatIsNotUtf8InTheEnvironmentGivesEnglish)
{
    const char* const names[] = { "LC_ALL", "LC_MESSAGES", "LANG" };
    // Each variable's value is saved and the variable unset first, so that the loop below tests
    // one variable at a time.
    std::map<std::string, std::optional<std::string>> kept;

    for (const auto* name : names)
    {
        const auto* value = std::getenv(name);
        kept[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        ::unsetenv(name);
    }

    for (const auto* name : names)
    {
        // None of these values is valid UTF-8, and each must give English whichever single
        // variable carries it.
        for (const auto* value : { "Voil\xe0", "\x83\x68\x83\x89\x83\x80", "ja\xe0", "ja\xc0\x80" })
        {
            ASSERT_EQ(::setenv(name, value, 1), 0);
            EXPECT_EQ(platform::getUserInterfaceLanguage(), LanguageId::englishUnitedStates) << name;
        }

        ::unsetenv(name);
    }

    // Only the variables that were set before are set again; those that were unset stay unset.
    for (const auto& [name, value] : kept)
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
}
}
