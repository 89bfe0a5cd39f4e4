/*
 * Owns the single main window. Opening it creates the window, gives it this manager's
 * look-and-feel and opens the MIDI ports, and a second open does nothing. Closing it closes the
 * ports before deleting the window.
 */
#include "ui/MainWindowManager.h"

#include "midi/MidiDeviceManager.h"
#include "ui/MainAppWindow.h"

namespace zarnet_ui
{
MainWindowManager::MainWindowManager() = default;

MainWindowManager::~MainWindowManager()
{
    if (mainWindow != nullptr)
    {
        // Runs in the destructor body, so the window goes while the look-and-feel member it points
        // at still exists.
        mainWindow->setLookAndFeel (nullptr);
        mainWindow.reset();
    }
}

void MainWindowManager::openMainWindow()
{
    if (mainWindow != nullptr)
        return;

    mainWindow = std::make_unique<MainAppWindow>();
    mainWindow->setLookAndFeel (&lookAndFeel);

    midi::MidiDeviceManager::getInstance()->openPorts();
}

void MainWindowManager::closeMainWindow()
{
    if (mainWindow == nullptr)
        return;

    midi::MidiDeviceManager::getInstance()->closePorts();
    mainWindow.reset();
}

void resetDesktopLookAndFeel()
{
    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
}
}
