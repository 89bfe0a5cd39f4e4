#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "application/peltoLibrarianApplication.h"
#include "support/ScanClock.h"
#include "support/SimulatedDevice.h"
#include "support/SimulatedDevicePorts.h"
#include "support/TestFolder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pelto_app_test
{
// A preferences folder of its own, and the simulated device behind a port
// pair of the maker's USB-MIDI driver. The port scan runs on the test clock, so it ends as soon as it has
// asked, also when no device answers. The stored preferences switch the
// automatic receive at start-up off unless a test stores "AutoReceive"
// itself or starts without stored preferences.
class ApplicationFixture : public ::testing::Test
{
protected:
    ApplicationFixture();
    ~ApplicationFixture() override;

    // Preferences stored before the program starts; "AutoReceive" is stored
    // off unless the fill stores it.
    void storePreferences (const std::function<void (juce::XmlElement&)>& fill);

    // No preferences file: the program starts as for the first time.
    void removeStoredPreferences();

    // Constructs the application object and runs its start-up.
    void startApplication (const juce::String& commandLine = {});

    // What the program does after its message loop has ended, then the
    // release of every service in reverse order of creation.
    void shutDownApplication();

    // Runs the message loop until start-up's last asynchronous step is done.
    bool waitForStartupToFinish();

    static juce::File preferencesFolder();
    static juce::File preferencesFile();

    pelto_test::ScanClock clock;
    pelto_test::SimulatedDevice device;
    pelto_test::SimulatedDevicePorts devicePorts { device, "Pelto digital", "Pelto digital", true };
    std::unique_ptr<peltoLibrarianApplication> application;

private:
    pelto_test::TestFolder folder { "application" };
};

// The same, with the message table in English (false) or Japanese (true).
// The table's language is chosen once per process, so a Japanese case runs
// only in a process of its own, as ctest runs every test.
class ApplicationLanguageFixture : public ApplicationFixture,
                                   public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::optional<std::string> previousLocale;
};

// The value stored for a key in a preferences file, or null when absent.
std::unique_ptr<juce::String> readStoredValue (const juce::File& file, const juce::String& key);

}
