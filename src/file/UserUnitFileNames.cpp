/*
 * Defines, as shared string constants, the unit-file extensions and the names of the two members a
 * unit archive must hold.
 */
#include "file/UserUnitFileNames.h"

namespace zarnet_file
{
const juce::String wobtalUnitFileExtension { ".wobtalunit" };
const juce::String bexnUnitFileExtension { ".bexnunit" };
const juce::String trubexUnitFileExtension { ".trubexunit" };

const juce::String manifestFileName { "manifest.json" };
const juce::String payloadFileName { "payload.bin" };
}
