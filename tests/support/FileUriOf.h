#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace pelto_test
{
// A file:/// URI of a path given by its bytes, as a file manager writes it:
// every byte but letters, digits, "-._~" and "/" percent-encoded.
juce::String fileUriOf (const std::string& pathBytes);
juce::String fileUriOf (const juce::File& file);
}
