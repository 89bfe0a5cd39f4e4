#pragma once

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh folder for the unit files of one test, under the build's test
// output folder (or the system's temporary folder), removed afterwards.
class UnitFileFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testFolder = std::make_unique<pelto_test::TestFolder>("unit-files");
        folder = testFolder->getFile();
        ASSERT_TRUE(folder.isDirectory());
    }

    void TearDown() override { testFolder.reset(); }

    juce::File fileNamed(const juce::String& name) const { return folder.getChildFile(name); }

    juce::File folder;

private:
    std::unique_ptr<pelto_test::TestFolder> testFolder;
};
