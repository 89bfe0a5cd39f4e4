/*
 * Progress and transport for bank jobs: each counted step adds one forty-eighth of the progress,
 * and the transport is the device manager singleton's MIDI device.
 */
#include "midi/UserDataBankProcess.h"

#include "midi/MidiDeviceManager.h"

namespace zarnet_midi
{
UserDataBankProcess::UserDataBankProcess(zarnet_data::UserData& data, ReplyWaitClock& waitClock)
    : userData(data),
      clock(waitClock)
{
}

void UserDataBankProcess::countStep()
{
    ++steps;
    setProgress(static_cast<float>(steps) / static_cast<float>(totalSteps));
}

CWQVMidi& UserDataBankProcess::getTransport()
{
    return midi::MidiDeviceManager::getInstance()->getMidiDevice();
}
}
