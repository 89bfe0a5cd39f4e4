#pragma once

#include "platform/UserInterfaceLanguage.h"

#include <vector>

namespace platform
{
// One resource of a module: its bytes stay owned by whoever provided them.
struct Resource
{
    juce::String name;
    juce::String type;
    LanguageId language;
    const void* data;
    int size;
};

// The resources a program carries, found by name and type the way the
// Windows resource loader finds them when no language is asked for.
class ResourceModule
{
public:
    ResourceModule(std::vector<Resource> resources, LanguageId userInterfaceLanguage);

    // Names and types match without regard to case. Among the languages of a
    // match: the user-interface language, else English, else the first one.
    // Null when there is no resource of that name and type.
    const Resource* findResource(const juce::String& name, const juce::String& type) const;

private:
    std::vector<Resource> resources;
    LanguageId userInterfaceLanguage;
};
}
