#include "application/peltoLibrarianApplication.h"

#include "application/ApplicationQuit.h"
#include "application/CommandLineProcessor.h"
#include "platform/InstanceChannel.h"
#include "ui/CurrentLanguageModel.h"
#include "ui/MainAppWindow.h"
#include "ui/MainWindowManager.h"

peltoLibrarianApplication::peltoLibrarianApplication() = default;

peltoLibrarianApplication::~peltoLibrarianApplication() = default;

const juce::String peltoLibrarianApplication::getApplicationName()
{
    return "Vorami Pelto digital Vazuzeded";
}

const juce::String peltoLibrarianApplication::getApplicationVersion()
{
    return "1.0.0";
}

bool peltoLibrarianApplication::moreThanOneInstanceAllowed()
{
    return false;
}

void peltoLibrarianApplication::initialise (const juce::String& commandLine)
{
    // Log-out, shut-down and Ctrl+C ask as the close button does, so that
    // unsent changes are asked about and the preferences are written. A
    // signal during start-up is answered once the message loop runs.
    terminationSignals = std::make_unique<platform::TerminationSignalWatcher> ([] (int)
    {
        juce::MessageManager::callAsync ([]
        {
            if (auto* application = dynamic_cast<peltoLibrarianApplication*> (juce::JUCEApplicationBase::getInstance()))
                application->quitRequestedByTheDesktop();
        });
    });

    using zarnet_application::CurrentLanguageModel;
    CurrentLanguageModel::detectLanguage();
    CurrentLanguageModel::setUpDefaultTypeface();
    CurrentLanguageModel::runStartupSteps();

    // After the services it listens to, so that it goes before them.
    desktopQuitRequest = std::make_unique<zarnet_application::DesktopQuitRequest>();

    zarnet_ui::MainWindowManager::getInstance()->openMainWindow();
    zarnet_application::CommandLineProcessor().process (commandLine);
    startupProcess.start();
}

bool peltoLibrarianApplication::initialiseApp()
{
    // On Linux juce::JUCEApplication adds nothing to the base's step.
    if (juce::JUCEApplicationBase::initialiseApp())
    {
        listenForOtherInstances (getApplicationName());
        return true;
    }

    // Refused before initialise: another instance holds JUCE's lock.
    if (isInitialising())
        platform::InstanceChannel (getApplicationName()).send (getCommandLineParameters());

    return false;
}

void peltoLibrarianApplication::listenForOtherInstances (const juce::String& channelName)
{
    otherInstances = platform::InstanceChannel (channelName).listen ([] (const juce::String& commandLine)
    {
        juce::MessageManager::callAsync ([commandLine]
        {
            // Gone when the line came in while the program was ending.
            if (auto* application = juce::JUCEApplicationBase::getInstance())
                application->anotherInstanceStarted (commandLine);
        });
    });
}

void peltoLibrarianApplication::shutdown()
{
    // The preferences are written after this object has gone, when JUCE
    // deletes its singletons: a second log-out signal meanwhile must not end
    // the process before that.
    if (terminationSignals != nullptr)
        terminationSignals->ignoreAfterwards();

    zarnet_ui::MainWindowManager::getInstance()->closeMainWindow();
    zarnet_ui::resetDesktopLookAndFeel();
}

void peltoLibrarianApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    zarnet_application::CommandLineProcessor().process (commandLine);
}

void peltoLibrarianApplication::quitRequestedByTheDesktop()
{
    if (desktopQuitRequest != nullptr)
        desktopQuitRequest->request();
}

void peltoLibrarianApplication::systemRequestedQuit()
{
    if (auto* window = zarnet_ui::MainWindowManager::getInstance()->getMainWindow())
        window->toFront (true);

    // Refusals are silent.
    zarnet_application::quitIfConfirmed();
}
