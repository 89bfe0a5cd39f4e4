// Feeds raw bytes through the preferences store as a start and a quit meet
// them: the bytes become the preferences file, a store loads and saves it,
// and what it wrote must be read at the next start with the same settings.

#include "preferences/PreferencesData.h"
#include "support/PreferencesRoundTrip.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace
{
using zarnet_preferences::PreferencesData;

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
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Home home;

    const auto fault = pelto_test::findPreferencesRoundTripFault (data, size);

    if (fault.isNotEmpty())
    {
        std::fprintf (stderr, "%s\n", fault.toRawUTF8());
        __builtin_trap();
    }

    return 0;
}
