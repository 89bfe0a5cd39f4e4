#include "application/ApplicationStartupProcess.h"

#include "application/ApplicationMenuManager.h"
#include "application/ApplicationQuit.h"
#include "application/CommandID.h"
#include "midi/MidiDeviceManager.h"
#include "preferences/PreferencesData.h"

namespace zarnet_application
{
ApplicationStartupProcess::ApplicationStartupProcess()
{
    midi::MidiDeviceManager::getInstance()->addListener (this);
}

ApplicationStartupProcess::~ApplicationStartupProcess()
{
    cancelPendingUpdate();

    if (auto* deviceManager = midi::MidiDeviceManager::getInstanceWithoutCreating())
        deviceManager->removeListener (this);
}

void ApplicationStartupProcess::start()
{
    if (done)
        return;

    if (! zarnet_preferences::PreferencesData::getInstance()->getBool ("MidiPortAutoScan", true))
    {
        triggerAsyncUpdate();
        return;
    }

    // Joins the scan that opening the main window has started.
    midi::MidiDeviceManager::getInstance()->startScan();
}

void ApplicationStartupProcess::midiDeviceScanFinished()
{
    triggerAsyncUpdate();
}

void ApplicationStartupProcess::handleAsyncUpdate()
{
    // A failure shows later, in the receive command's own dialog.
    midi::MidiDeviceManager::getInstance()->openPorts();

    if (done)
        return;

    // A quit asked for during the scan has gone ahead at its end.
    if (! isQuitUnderWay() && zarnet_preferences::PreferencesData::getInstance()->getBool ("AutoReceive", true))
        zarnet_menu::ApplicationMenuManager::getInstance()->getCommandManager().invokeDirectly (zarnet_menu::receiveUserData, false);

    done = true;
}
}
