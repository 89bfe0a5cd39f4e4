/*
 * Finds one resource by name and type in the list given at construction. Among the matches it
 * prefers the user-interface language, then US English, then the earliest match in list order.
 */
#include "platform/ResourceModule.h"

namespace platform
{
ResourceModule::ResourceModule(std::vector<Resource> resourcesToUse, LanguageId language)
    : resources(std::move(resourcesToUse)),
      userInterfaceLanguage(language)
{
}

const Resource* ResourceModule::findResource(const juce::String& name, const juce::String& type) const
{
    // One pass over the list keeps the first English match and the first match of any language. It
    // returns at once on a user-interface language match.
    const Resource* english = nullptr;
    const Resource* first = nullptr;

    for (const auto& resource : resources)
    {
        if (! resource.name.equalsIgnoreCase(name) || ! resource.type.equalsIgnoreCase(type))
            continue;

        if (resource.language == userInterfaceLanguage)
            return &resource;

        if (english == nullptr && resource.language == LanguageId::englishUnitedStates)
            english = &resource;

        if (first == nullptr)
            first = &resource;
    }

    return english != nullptr ? english : first;
}
}
