#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "application/ApplicationStartupProcess.h"
#include "application/DesktopQuitRequest.h"
#include "platform/InstanceChannelListener.h"
#include "platform/TerminationSignalWatcher.h"
#include "ui/DefaultLookAndFeel.h"

#include <memory>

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

    // Takes the command lines of later starts from the instance channel of
    // that name and runs anotherInstanceStarted with each on the message
    // thread.
    void listenForOtherInstances (const juce::String& channelName);

    zarnet_application::ApplicationStartupProcess& getStartupProcess() { return startupProcess; }

    // A quit asked for by a signal.
    void quitRequestedByTheDesktop();

    // Null before initialise.
    const zarnet_application::DesktopQuitRequest* getDesktopQuitRequest() const { return desktopQuitRequest.get(); }

private:
    // JUCE's own single-instance lock decides which start runs; on Linux
    // JUCE does not deliver the command line, the instance channel does.
    bool initialiseApp() override;

    zarnet_application::ApplicationStartupProcess startupProcess;
    zarnet_ui::DefaultLookAndFeel lookAndFeel;
    std::unique_ptr<platform::InstanceChannelListener> otherInstances;
    std::unique_ptr<zarnet_application::DesktopQuitRequest> desktopQuitRequest;
    std::unique_ptr<platform::TerminationSignalWatcher> terminationSignals;

    JUCE_DECLARE_NON_COPYABLE (peltoLibrarianApplication)
};
