#include "midi/ReceiveUserDataProcess.h"

#include "midi/DeviceInquiry.h"
#include "midi/MidiDeviceManager.h"
#include "midi/UserDataReceiver.h"
#include "resources/CWQVResource.h"

namespace zarnet_midi
{
ReceiveUserDataProcess::ReceiveUserDataProcess(zarnet_data::UserData& data, ReplyWaitClock& waitClock)
    : userData(data),
      clock(waitClock)
{
}

juce::String ReceiveUserDataProcess::getTitle() const
{
    return getLocalizedText("ConnectionReceiveUserDataTitle");
}

int32_t ReceiveUserDataProcess::run()
{
    steps = 0;
    begin(getLocalizedText("CommunicationProcessReceiveUserData"));

    auto& transport = midi::MidiDeviceManager::getInstance()->getMidiDevice();
    DeviceInquiry inquiry(transport, clock);
    if (const auto result = inquiry.execute(); result != MidiCommunicationNoError)
        return fail(result);

    const int32_t channel = inquiry.getChannel();
    int32_t result = readBank<zarnet_data::UserOscData>(transport, channel);
    if (result == MidiCommunicationNoError)
        result = readBank<zarnet_data::UserModFXData>(transport, channel);
    if (result == MidiCommunicationNoError)
        result = readBank<zarnet_data::UserDelFXData>(transport, channel);
    if (result == MidiCommunicationNoError)
        result = readBank<zarnet_data::UserRevFXData>(transport, channel);
    if (result != MidiCommunicationNoError)
        return result;

    setProgress(1.0f);
    return MidiCommunicationNoError;
}

template <class Record>
int32_t ReceiveUserDataProcess::readBank(CWQVMidi& transport, int32_t channel)
{
    UserDataReceiver<Record> receiver(transport, channel, clock);

    for (int32_t position = 0; position < Record::numSlots; ++position)
    {
        if (const auto result = receiver.requestSlotHeader(position); result != MidiCommunicationNoError)
            return fail(result);

        userData.getData<Record>(position) = receiver.getSlotData();
        ++steps;
        setProgress(static_cast<float>(steps) / static_cast<float>(totalSteps));

        if (stopIfCanceled())
            return MidiCommunicationCanceled;
    }

    return MidiCommunicationNoError;
}
}
