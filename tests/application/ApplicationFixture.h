#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "application/peltoLibrarianApplication.h"
#include "support/ScanClock.h"
#include "support/SimulatedDevice.h"
#include "support/SimulatedDevicePorts.h"

#include <functional>
#include <memory>

namespace pelto_app_test
{
// A preferences folder of its own, and the simulated device behind a port
// pair so that the port scan ends as soon as it has asked.
class ApplicationFixture : public ::testing::Test
{
protected:
    ApplicationFixture();
    ~ApplicationFixture() override;

    // Preferences stored before the program starts.
    void storePreferences (const std::function<void (juce::XmlElement&)>& fill);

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
    pelto_test::SimulatedDevicePorts devicePorts { device };
    std::unique_ptr<peltoLibrarianApplication> application;

private:
    juce::TemporaryFile folder;
};

// The value stored for a key in a preferences file, or null when absent.
std::unique_ptr<juce::String> readStoredValue (const juce::File& file, const juce::String& key);

// Runs the action inside the nested modal loop once a dialog window is up.
void whenDialogShows (std::function<void (juce::DialogWindow&)> action);

// The visible text button of that caption anywhere inside the component.
juce::TextButton* findTextButton (juce::Component& parent, const juce::String& caption);

// A mouse click on the component, delivered through its window's peer.
void clickOn (juce::Component& component);

// Writes the image as PNG into the test output folder; returns the file.
juce::File writeSnapshot (const juce::Image& image, const juce::String& fileName);

// Chooses the message table's language for this process; false when the
// table was already loaded in the other one.
bool useMessageTableLanguage (bool japanese);
}
