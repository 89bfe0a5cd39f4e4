#include "platform/UserInterfaceLanguage.h"

#include <cstdlib>

namespace platform
{
LanguageId getUserInterfaceLanguage(const EnvironmentReader& readEnvironment)
{
    for (auto* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const auto value = readEnvironment(name);

        if (value.isNotEmpty())
            return value.startsWith("ja") ? LanguageId::japanese
                                           : LanguageId::englishUnitedStates;
    }

    return LanguageId::englishUnitedStates;
}

LanguageId getUserInterfaceLanguage()
{
    return getUserInterfaceLanguage([] (const char* name)
    {
        return juce::String::fromUTF8(std::getenv(name));
    });
}
}
