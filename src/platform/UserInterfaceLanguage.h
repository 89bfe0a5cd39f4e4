#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace platform
{
// Windows language identifiers of the languages the program carries.
enum class LanguageId
{
    englishUnitedStates = 1033,
    japanese = 1041
};

// Gives the value of an environment variable, empty when it is not set.
using EnvironmentReader = std::function<juce::String(const char* name)>;

// The user-interface language as the locale names it: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty decides; a value beginning
// with "ja" is Japanese, anything else (or nothing) English.
LanguageId getUserInterfaceLanguage(const EnvironmentReader& readEnvironment);

// The same, read from the process environment.
LanguageId getUserInterfaceLanguage();
}
