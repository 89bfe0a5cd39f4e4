#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

// A fresh folder for the unit files of one test, under the build's test
// output folder (or the system's temporary folder), removed afterwards.
class UnitFileFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto output = juce::SystemStats::getEnvironmentVariable("PELTO_TEST_OUTPUT", {});
        const auto parent = output.isNotEmpty() ? juce::File(output)
                                                : juce::File::getSpecialLocation(juce::File::tempDirectory);
        // Test programs run in parallel: a random name keeps them apart.
        folder = parent.getChildFile("unit-files-" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE(folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File fileNamed(const juce::String& name) const { return folder.getChildFile(name); }

    juce::File folder;
};
