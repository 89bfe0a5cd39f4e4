#pragma once

#include <juce_core/juce_core.h>

namespace zarnet_preferences
{
// The text without the characters XML 1.0 does not allow, which JUCE's
// writer would put into the file as character references that no reader
// takes.
juce::String withXmlCharactersOnly (const juce::String& text);
}
