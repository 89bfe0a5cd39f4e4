#pragma once

#include <juce_core/juce_core.h>

namespace zarnet_preferences
{
// The text of an XML file's bytes, decoded as JUCE's own file reading does:
// UTF-16 in either byte order after its byte-order mark, otherwise UTF-8
// (a byte-order mark dropped), or Windows-1252 when the bytes are no valid
// UTF-8. Unlike JUCE's, surrogate pairs become the one character they stand
// for.
juce::String decodeXmlFileText (const juce::MemoryBlock& bytes);

// Whether XML 1.0 allows the character in a document.
bool isXmlCharacter (juce::juce_wchar character);

// The text without the characters XML 1.0 does not allow.
juce::String withXmlCharactersOnly (const juce::String& text);

// The element with every attribute value and text of its own and of its
// descendants reduced to the characters XML 1.0 allows.
void keepXmlCharactersOnly (juce::XmlElement& element);
}
