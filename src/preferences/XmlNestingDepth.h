#pragma once

#include <juce_core/juce_core.h>

namespace zarnet_preferences
{
// Whether the elements of an XML text nest deeper than the limit. Looked at
// before the text is parsed: JUCE's parser recurses once per level, and a
// deep enough file overflows the stack. Comments, CDATA sections,
// declarations and quoted attribute values open no level.
bool nestsDeeperThan (const juce::String& xmlText, int limit);
}
