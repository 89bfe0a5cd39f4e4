/*
 * Runs one save-and-reload cycle of the preferences store and reports the first step that failed
 * as text, or an empty string when every step passes.
 */
#include "support/PreferencesRoundTrip.h"

#include "preferences/PreferencesData.h"

#include <vector>

namespace pelto_test
{
namespace
{
using zarnet_preferences::PreferencesData;

// Settings compared across the round trip; a missing one reads as "(missing)", so its absence must
// survive too.
const char* const keys[] = { "MidiPortAutoScan", "AutoReceive", "WarnBeforeWriting", "WarnBeforeImportingForOtherTarget",
                             "MidiInPort", "MidiOutPort", "LastSavedFolder", "ListHeight",
                             "MainWindowPositionX", "MainWindowPositionY", "MainWindowWidth", "MainWindowHeight" };

std::vector<juce::String> settingsOf (const PreferencesData& preferences)
{
    std::vector<juce::String> settings;

    for (const auto* key : keys)
        settings.push_back (preferences.getString (key, "(missing)"));

    return settings;
}
}

juce::String findPreferencesRoundTripFault (const void* data, size_t size)
{
    // Without the files set aside before.
    PreferencesData::getPreferencesFolder().deleteRecursively();
    const auto file = PreferencesData::getPreferencesFile();

    // Zero bytes write no file at all, so the store starts without one.
    if (size > 0 && ! file.replaceWithData (data, size))
        return "the file could not be written";

    std::vector<juce::String> saved;

    {
        // Scoped so first is destroyed before the file is read back.
        PreferencesData first;

        if (! first.save())
            return "the save failed";

        saved = settingsOf (first);
    }

    if (PreferencesData::readFile (file) == nullptr)
        return "the next start refuses the saved file:\n" + file.loadFileAsString();

    // A fresh store must report the same twelve settings as the one that saved.
    if (settingsOf (PreferencesData()) != saved)
        return "the next start reads other settings from:\n" + file.loadFileAsString();

    return {};
}
}
