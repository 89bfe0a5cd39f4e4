/*
 * Drops from a String each character outside the XML 1.0 character ranges. Text that is all
 * allowed comes back unchanged. Otherwise it is rebuilt once from the allowed code points as
 * UTF-32.
 */
#include "preferences/XmlText.h"

#include <vector>

namespace zarnet_preferences
{
namespace
{
bool isXmlCharacter (juce::juce_wchar character)
{
    const auto c = static_cast<uint32_t> (character);

    // Tab, LF, CR and the three ranges; other control characters, the surrogates and U+FFFE and
    // U+FFFF fail.
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd)
        || (c >= 0x10000 && c <= 0x10ffff);
}
}

juce::String withXmlCharactersOnly (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (! p.isEmpty() && isXmlCharacter (*p))
        ++p;

    // Nothing to drop once the scan reaches the end, so the same String is returned.
    if (p.isEmpty())
        return text;

    // Built from whole characters at once: JUCE's String appends one
    // character in time that grows with the text.
    std::vector<juce::juce_wchar> kept;
    kept.reserve (static_cast<size_t> (text.length()) + 1);

    for (auto q = text.getCharPointer(); ! q.isEmpty();)
    {
        const auto character = q.getAndAdvance();

        if (isXmlCharacter (character))
            kept.push_back (character);
    }

    // The zero ends the UTF-32 text read by the String constructor.
    kept.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (kept.data()));
}
}
