#pragma once

#include <juce_core/juce_core.h>

namespace zarnet_file
{
// Extensions of unit files: this device's, then the two sibling devices'.
// All three are read the same way; only the file choosers and drop targets
// look at them.
extern const juce::String wobtalUnitFileExtension;
extern const juce::String bexnUnitFileExtension;
extern const juce::String trubexUnitFileExtension;

// The two members of a unit archive's top folder.
extern const juce::String manifestFileName;
extern const juce::String payloadFileName;
}
