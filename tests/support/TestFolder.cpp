/*
 * Gives each test its own folder under the output folder, which is the PELTO_TEST_OUTPUT path when
 * that is set and not empty, else a pelto-test-output folder in the system's temporary folder.
 */
#include "support/TestFolder.h"

namespace pelto_test
{
juce::File getTestOutputFolder()
{
    const auto output = juce::SystemStats::getEnvironmentVariable ("PELTO_TEST_OUTPUT", {});
    return output.isNotEmpty() ? juce::File (output)
                               : juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("pelto-test-output");
}

TestFolder::TestFolder (const juce::String& prefix)
    : folder (getTestOutputFolder().getChildFile (prefix + "-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())))
{
    folder.createDirectory();
}

TestFolder::~TestFolder()
{
    folder.deleteRecursively();
}
}
