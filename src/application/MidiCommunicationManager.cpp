/*
 * Runs the two device commands: each method gets a fresh job from the factory and runs it under
 * the communication dialog. The job lives only for the call.
 */
#include "application/MidiCommunicationManager.h"

#include "application/MidiCommunicationProcessFactory.h"
#include "midi/MidiCommunicationProcess.h"
#include "midi/WriteUserDataProcess.h"
#include "ui/MidiCommunicationDialog.h"

namespace zarnet_midi
{
MidiCommunicationManager::MidiCommunicationManager() = default;

MidiCommunicationManager::~MidiCommunicationManager() = default;

int MidiCommunicationManager::writeUserData (zarnet_data::UserData& userData, bool& deviceChanged)
{
    MidiCommunicationProcessFactory factory;
    const auto process = factory.createWriteUserDataProcess (userData);
    // The device-changed state is read only after the dialog returns, so it covers the whole run,
    // whether it failed or not.
    const auto result = runProcess (*process);
    deviceChanged = process->hasChangedDevice();
    return result;
}

int MidiCommunicationManager::receiveUserData (zarnet_data::UserData& userData)
{
    MidiCommunicationProcessFactory factory;
    const auto process = factory.createReceiveUserDataProcess (userData);
    return runProcess (*process);
}

int MidiCommunicationManager::runProcess (midi::MidiCommunicationProcess& process)
{
    // The job's own title is the dialog's title, and the dialog's result is returned unchanged.
    return showMidiCommunicationDialog (process.getTitle(), process);
}
}
