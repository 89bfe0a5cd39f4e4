// Feeds raw bytes through the preferences store as a start and a quit meet
// them: the bytes become the preferences file, a store loads and saves it,
// and what it wrote must be read at the next start with the same settings.

#include "preferences/PreferencesData.h"
#include "support/PreferencesRoundTrip.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
using zarnet_preferences::PreferencesData;

// The application-data folder of the runs: a folder that whoever runs the
// fuzzer made for it and removes, named by PELTO_PREFERENCES_FUZZ_HOME
// (scripts/fuzz makes one in memory, as saves sync the disk). A crash ends
// the process without cleaning up, so the fuzzer leaves the folder to its
// maker; the store works in a folder inside it, emptied before each input.
juce::File homeFolder()
{
    const char* path = std::getenv ("PELTO_PREFERENCES_FUZZ_HOME");

    if (path == nullptr || path[0] != '/'
        || ! juce::CharPointer_UTF8::isValidString (path, static_cast<int> (std::strlen (path)))
        || ! juce::File (juce::CharPointer_UTF8 { path }).isDirectory())
    {
        std::fprintf (stderr, "PELTO_PREFERENCES_FUZZ_HOME must name a folder by its absolute path in UTF-8\n");
        std::exit (2);
    }

    return juce::File (juce::CharPointer_UTF8 { path });
}
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    PreferencesData::setUserApplicationDataDirectory (homeFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto fault = pelto_test::findPreferencesRoundTripFault (data, size);

    if (fault.isNotEmpty())
    {
        std::fprintf (stderr, "%s\n", fault.toRawUTF8());
        __builtin_trap();
    }

    return 0;
}
