/*
 * Reads LC_ALL, LC_MESSAGES and LANG in that order through a replaceable reader. Only a leading
 * "ja" selects Japanese.
 */
#include "platform/UserInterfaceLanguage.h"

#include "platform/Utf8Text.h"

namespace platform
{
LanguageId getUserInterfaceLanguage(const EnvironmentReader& readEnvironment)
{
    for (auto* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const auto value = readEnvironment(name);

        // A value that is not UTF-8 ends the search with English, without looking at later
        // variables.
        if (! value)
            return LanguageId::englishUnitedStates;

        // With LC_ALL empty and LC_MESSAGES "ja_JP.UTF-8", the result is Japanese and LANG is
        // never read.
        if (value->isNotEmpty())
            return value->startsWith("ja") ? LanguageId::japanese
                                            : LanguageId::englishUnitedStates;
    }

    return LanguageId::englishUnitedStates;
}

LanguageId getUserInterfaceLanguage()
{
    return getUserInterfaceLanguage(readEnvironmentText);
}
}
