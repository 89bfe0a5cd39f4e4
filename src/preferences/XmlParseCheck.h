#pragma once

#include <juce_core/juce_core.h>

namespace zarnet_preferences
{
// Whether JUCE's XML parser can be given the text: it takes the same steps
// over it as juce::XmlDocument does, without building anything, and says
// yes only when the parser would return a document without an error, the
// text has no document type, and the elements nest no deeper than the limit.
// JUCE recurses once per level, so a deep file overflows the stack; it
// expands a document type's entities without a bound, and the program never
// writes one.
bool isSafeToParse (const juce::String& xmlText, int nestingLimit);
}
