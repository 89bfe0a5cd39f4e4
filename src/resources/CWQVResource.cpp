/*
 * Looks up the message table "LocalizableStrings" of type "xml" in a ResourceModule on
 * construction, parses it with JUCE, and keeps the root. GetString then answers each key by a
 * linear scan of the root's children. Load finds a resource, copies its bytes into a heap buffer
 * that only grows, and parses them as UTF-8. LoadResourceData does the lookup and copying, and
 * getLocalizedText reaches the table through getInstance.
 */
#include "resources/CWQVResource.h"

#include "platform/ResourceModule.h"
#include "resources/ProgramResources.h"

CWQVResource::CWQVResource()
    : CWQVResource(resources::getProgramModule())
{
}

CWQVResource::CWQVResource(const platform::ResourceModule& moduleToUse)
    : module(moduleToUse)
{
    // Stays null when the table is missing, empty or fails to parse, and every GetString then
    // returns empty text.
    root = Load("LocalizableStrings", "xml");
}

CWQVResource::~CWQVResource() = default;

juce::String CWQVResource::GetString(const juce::String& key) const
{
    if (root == nullptr)
        return {};

    // First match wins, and the scan is linear in the number of entries. A matching entry without
    // "Text" gives empty text.
    for (auto* child : root->getChildIterator())
        if (child->getTagName().equalsIgnoreCase(key))
            return child->getStringAttribute("Text");

    return {};
}

std::unique_ptr<juce::XmlElement> CWQVResource::Load(const juce::String& resourceName,
                                                      const juce::String& resourceType)
{
    const auto* resource = module.findResource(resourceName, resourceType);

    if (resource == nullptr || resource->size <= 0)
        return nullptr;

    const auto size = resource->size;

    // The buffer only grows. With capacity 0, a 500-byte resource allocates 500; a later 300-byte
    // one reuses that buffer.
    if (bufferCapacity < size)
    {
        buffer.free();
        buffer.malloc(static_cast<size_t> (size));
        bufferCapacity = size;
    }

    // The resource is found again here. Since capacity is at least its size, the whole resource is
    // copied.
    const auto copied = LoadResourceData(resourceName, resourceType, buffer.get(), bufferCapacity);

    // Exactly the copied bytes are decoded, so the buffer needs no terminating zero.
    return juce::XmlDocument::parse(juce::String::fromUTF8(buffer.get(), copied));
}

int CWQVResource::LoadResourceData(const juce::String& resourceName,
                                    const juce::String& resourceType,
                                    void* destination,
                                    int bufferLength,
                                    int* fullSize) const
{
    const auto* resource = module.findResource(resourceName, resourceType);
    const auto found = resource != nullptr && resource->size > 0;

    // Set even when nothing is copied, so a caller can ask for the size by passing no destination.
    if (fullSize != nullptr)
        *fullSize = found ? resource->size : -1;

    if (! found || destination == nullptr || bufferLength <= 0)
        return 0;

    // Copies the smaller of the two. A 100-byte buffer and a 250-byte resource copy 100 and report
    // a fullSize of 250.
    const auto count = juce::jmin(bufferLength, resource->size);
    std::memcpy(destination, resource->data, static_cast<size_t> (count));
    return count;
}

juce::String getLocalizedText(const juce::String& key)
{
    return CWQVResource::getInstance()->GetString(key);
}
