#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include "data/Singleton.h"

namespace platform
{
class ResourceModule;
}

// The message table: the embedded "LocalizableStrings" table of the user's
// language, parsed once and kept for the whole run.
class CWQVResource : public Singleton<CWQVResource>,
                     public juce::DeletedAtShutdown
{
public:
    // Loads the table from the program's own resources.
    CWQVResource();

    // Loads the table from the given resources, which must outlive this object.
    explicit CWQVResource(const platform::ResourceModule& module);

    ~CWQVResource() override;

    // The "Text" of the first entry whose key matches ignoring case; empty
    // when the table, the key or its text is missing.
    juce::String GetString(const juce::String& key) const;

    // Finds, copies and parses one resource; null when it is missing, empty
    // or not well-formed XML.
    std::unique_ptr<juce::XmlElement> Load(const juce::String& resourceName,
                                           const juce::String& resourceType);

    // Copies up to bufferLength bytes of the resource into destination and returns
    // the number copied. When fullSize is given it receives the resource's
    // size, or -1 when the resource is missing or empty.
    int LoadResourceData(const juce::String& resourceName,
                         const juce::String& resourceType,
                         void* destination,
                         int bufferLength,
                         int* fullSize = nullptr) const;

private:
    std::unique_ptr<juce::XmlElement> root;
    juce::HeapBlock<char> buffer;
    int32_t bufferCapacity = 0;
    const platform::ResourceModule& module;

    JUCE_DECLARE_NON_COPYABLE(CWQVResource)
};

// The one entry point for texts of the message table.
juce::String getLocalizedText(const juce::String& key);
