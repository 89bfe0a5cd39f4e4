#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "application/ApplicationStartupProcess.h"
#include "ui/DefaultLookAndFeel.h"

// The program's JUCE application: start-up, quit requests and shutdown. One
// instance at a time: a second start hands its command line to this one.
class peltoLibrarianApplication : public juce::JUCEApplication
{
public:
    peltoLibrarianApplication();
    ~peltoLibrarianApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    zarnet_application::ApplicationStartupProcess& getStartupProcess() { return startupProcess; }

private:
    zarnet_application::ApplicationStartupProcess startupProcess;
    zarnet_ui::DefaultLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (peltoLibrarianApplication)
};
