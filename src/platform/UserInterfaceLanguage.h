#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace platform
{
// Windows language identifiers of the languages the program carries.
enum class LanguageId
{
    englishUnitedStates = 1033,
    japanese = 1041
};

// Gives the value of an environment variable, empty when it is not set,
// nothing when it is not UTF-8.
using EnvironmentReader = std::function<std::optional<juce::String>(const char* name)>;

// The user-interface language as the locale names it: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty decides; a value beginning
// with "ja" is Japanese, anything else (or nothing, or one that is not
// UTF-8) English.
LanguageId getUserInterfaceLanguage(const EnvironmentReader& readEnvironment);

// The same, read from the process environment.
LanguageId getUserInterfaceLanguage();
}
