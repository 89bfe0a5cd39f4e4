/*
 * Passes a desktop quit request on to the application's own quit path once no port scan runs. A
 * request sets waiting; each later scan end or dialog change retries goAheadWhenItCan, which
 * clears waiting and calls systemRequestedQuit when it can.
 */
#include "application/DesktopQuitRequest.h"

#include "application/ApplicationQuit.h"
#include "application/FileDialogProcessor.h"
#include "data/DataEditStatus.h"
#include "midi/MidiDeviceManager.h"
#include "ui/ModalDialogState.h"

#include <juce_events/juce_events.h>

namespace zarnet_application
{
DesktopQuitRequest::DesktopQuitRequest()
{
    ui::ModalDialogState::getInstance()->addListener (this);
    midi::MidiDeviceManager::getInstance()->addListener (this);
}

DesktopQuitRequest::~DesktopQuitRequest()
{
    if (auto* deviceManager = midi::MidiDeviceManager::getInstanceWithoutCreating())
        deviceManager->removeListener (this);

    if (auto* modalState = ui::ModalDialogState::getInstanceWithoutCreating())
        modalState->removeListener (this);
}

void DesktopQuitRequest::request()
{
    if (waiting || isQuitQuestionUp())
    {
        // Unsent changes go; the preferences are still written at shutdown.
        waiting = false;
        quitApplication();
        return;
    }

    waiting = true;
    goAheadWhenItCan();
}

void DesktopQuitRequest::modalDialogStateChanged()
{
    goAheadWhenItCan();
}

void DesktopQuitRequest::midiDeviceScanFinished()
{
    goAheadWhenItCan();
}

void DesktopQuitRequest::goAheadWhenItCan()
{
    // A running scan defers the quit, and midiDeviceScanFinished retries it.
    if (! waiting || ! midi::midiDeviceScanIdle)
        return;

    // With nothing to ask, the quit ends whatever dialog is up.
    if (ui::ModalDialogState::getInstance()->isModalDialogShowing()
        && application::DataEditStatus::getInstance()->isEdited())
    {
        // The dialog closing later brings a retry through modalDialogStateChanged.
        FileDialogProcessor::closeOpenChooser();
        return;
    }

    // Cleared first, so a second request while the quit question is up quits at once.
    waiting = false;

    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->systemRequestedQuit();
}
}
