#include "preferences/XmlText.h"

#include <vector>

namespace zarnet_preferences
{
namespace
{
// Built from whole characters at once: JUCE's String appends one character
// in time that grows with the text.
juce::String fromCharacters (std::vector<juce::juce_wchar> characters)
{
    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}

bool isHighSurrogate (uint32_t unit)
{
    return unit >= 0xd800 && unit <= 0xdbff;
}

bool isLowSurrogate (uint32_t unit)
{
    return unit >= 0xdc00 && unit <= 0xdfff;
}

juce::String decodeUtf16 (const uint8_t* data, size_t size, bool bigEndian)
{
    const auto unitAt = [data, bigEndian] (size_t index) -> uint32_t
    {
        const auto* unit = data + index * 2;
        return bigEndian ? (uint32_t (unit[0]) << 8) | unit[1] : (uint32_t (unit[1]) << 8) | unit[0];
    };

    const auto units = size / 2;
    std::vector<juce::juce_wchar> text;
    text.reserve (units);

    for (size_t i = 0; i < units; ++i)
    {
        auto character = unitAt (i);

        if (isHighSurrogate (character) && i + 1 < units && isLowSurrogate (unitAt (i + 1)))
            character = 0x10000 + ((character - 0xd800) << 10) + (unitAt (++i) - 0xdc00);

        // As with a C string, a null character ends the text.
        if (character == 0)
            break;

        text.push_back (static_cast<juce::juce_wchar> (character));
    }

    return fromCharacters (std::move (text));
}
}

juce::String decodeXmlFileText (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const uint8_t*> (bytes.getData());
    const auto size = bytes.getSize();

    if (size >= 2 && juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data))
        return decodeUtf16 (data + 2, size - 2, true);

    if (size >= 2 && juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data))
        return decodeUtf16 (data + 2, size - 2, false);

    return juce::String::createStringFromData (data, static_cast<int> (size));
}

bool isXmlCharacter (juce::juce_wchar character)
{
    const auto c = static_cast<uint32_t> (character);

    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd)
        || (c >= 0x10000 && c <= 0x10ffff);
}

juce::String withXmlCharactersOnly (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (! p.isEmpty() && isXmlCharacter (*p))
        ++p;

    if (p.isEmpty())
        return text;

    std::vector<juce::juce_wchar> kept;
    kept.reserve (static_cast<size_t> (text.length()));

    for (auto q = text.getCharPointer(); ! q.isEmpty();)
    {
        const auto character = q.getAndAdvance();

        if (isXmlCharacter (character))
            kept.push_back (character);
    }

    return fromCharacters (std::move (kept));
}

void keepXmlCharactersOnly (juce::XmlElement& element)
{
    if (element.isTextElement())
    {
        element.setText (withXmlCharactersOnly (element.getText()));
        return;
    }

    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto& value = element.getAttributeValue (i);
        const auto kept = withXmlCharactersOnly (value);

        if (kept != value)
            element.setAttribute (element.getAttributeName (i), kept);
    }

    for (auto* child : element.getChildIterator())
        keepXmlCharactersOnly (*child);
}
}
