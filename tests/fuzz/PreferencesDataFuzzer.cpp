// Feeds raw bytes through the preferences store as a start and a quit meet
// them: the bytes become the preferences file, a store loads and saves it,
// and what it wrote must be read at the next start with the same settings.

#include "preferences/PreferencesData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
using zarnet_preferences::PreferencesData;

const char* const keys[] = { "MidiPortAutoScan", "AutoReceive", "WarnBeforeWriting", "WarnBeforeImportingForOtherTarget",
                             "MidiInPort", "MidiOutPort", "LastSavedFolder", "ListHeight",
                             "MainWindowPositionX", "MainWindowPositionY", "MainWindowWidth", "MainWindowHeight" };

// The application-data folder of the runs, in memory where the machine has
// it (saves sync the disk), removed at exit.
struct Home
{
    Home()
    {
        const juce::File shared ("/dev/shm");
        folder = (shared.isDirectory() ? shared : juce::File::getSpecialLocation (juce::File::tempDirectory))
                     .getNonexistentChildFile ("pelto-preferences-fuzz", {});
        folder.createDirectory();
        PreferencesData::setUserApplicationDataDirectory (folder);
    }

    ~Home() { folder.deleteRecursively(); }

    juce::File folder;
};

std::vector<juce::String> settingsOf (const PreferencesData& preferences)
{
    std::vector<juce::String> settings;

    for (const auto* key : keys)
        settings.push_back (preferences.getString (key, "(missing)"));

    return settings;
}
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Home home;

    // Each input starts from a folder without the files set aside before.
    PreferencesData::getPreferencesFolder().deleteRecursively();
    const auto file = PreferencesData::getPreferencesFile();

    if (size > 0 && ! file.replaceWithData (data, size))
        __builtin_trap();

    std::vector<juce::String> saved;

    {
        PreferencesData first;

        if (! first.save())
            __builtin_trap();

        saved = settingsOf (first);
    }

    if (PreferencesData::readFile (file) == nullptr)
        __builtin_trap();

    if (settingsOf (PreferencesData()) != saved)
        __builtin_trap();

    return 0;
}
