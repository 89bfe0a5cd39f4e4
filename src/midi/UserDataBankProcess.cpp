#include "midi/UserDataBankProcess.h"

#include "midi/DeviceInquiry.h"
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

int32_t UserDataBankProcess::findDevice(CWQVMidi& transport, int32_t& channel)
{
    DeviceInquiry inquiry(transport, clock);
    if (const auto result = inquiry.execute(); result != MidiCommunicationNoError)
        return fail(result);

    channel = inquiry.getChannel();
    return MidiCommunicationNoError;
}
}
