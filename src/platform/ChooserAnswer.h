#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
// JUCE reads the desktop chooser's answer as Windows-1252 when its bytes are
// not UTF-8, so a file whose name is not UTF-8 comes back under another
// name. True when the path given leads, read as that misreading, to an
// existing file whose path is not UTF-8.
bool isMisreadUnreadableName (const juce::File& chosen);
}
