#pragma once

#include <juce_core/juce_core.h>

namespace pelto_test
{
// The build's test output folder (PELTO_TEST_OUTPUT), or the system's
// temporary folder when the tests run outside CTest. Never the home folder.
juce::File getTestOutputFolder();

// A fresh folder of its own under the test output folder, removed with it.
// Test programs run in parallel: a random name keeps them apart.
class TestFolder
{
public:
    explicit TestFolder (const juce::String& prefix);
    ~TestFolder();

    TestFolder (const TestFolder&) = delete;
    TestFolder& operator= (const TestFolder&) = delete;

    const juce::File& getFile() const { return folder; }

private:
    juce::File folder;
};
}
