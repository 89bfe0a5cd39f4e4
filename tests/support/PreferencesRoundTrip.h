#pragma once

#include <juce_core/juce_core.h>

namespace pelto_test
{
// The bytes become the preferences file; a start loads it and a quit saves
// it, and the next start must read what was saved with the same settings.
// Empty when it does, else what went wrong. Works in the preferences folder
// set for the store, which it empties first.
juce::String findPreferencesRoundTripFault (const void* data, size_t size);
}
