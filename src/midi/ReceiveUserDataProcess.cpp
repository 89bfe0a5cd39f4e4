/*
 * Fills the slot set from the device. runOnEveryBank calls the lambda once per bank, and each call
 * reads slot headers 0 to numSlots - 1 in order through a UserDataReceiver. The first failing
 * request ends the job with that result.
 */
#include "midi/ReceiveUserDataProcess.h"

#include "midi/UserDataReceiver.h"
#include "resources/CWQVResource.h"

namespace zarnet_midi
{
ReceiveUserDataProcess::ReceiveUserDataProcess(zarnet_data::UserData& data, ReplyWaitClock& waitClock)
    : UserDataBankProcess(data, waitClock)
{
}

juce::String ReceiveUserDataProcess::getTitle() const
{
    return getLocalizedText("ConnectionReceiveUserDataTitle");
}

int32_t ReceiveUserDataProcess::run()
{
    return runOnEveryBank(getLocalizedText("CommunicationProcessReceiveUserData"),
                          [this](auto bank, CWQVMidi& transport, int32_t channel) {
                              // The bank argument's RecordType picks which readBank instance, and
                              // so which record type and slot count, serves each bank.
                              return readBank<typename decltype(bank)::RecordType>(transport, channel);
                          });
}

template <class Record>
int32_t ReceiveUserDataProcess::readBank(CWQVMidi& transport, int32_t channel)
{
    UserDataReceiver<Record> receiver(transport, channel, clock);

    for (int32_t position = 0; position < Record::numSlots; ++position)
    {
        if (const auto result = receiver.requestSlotHeader(position); result != MidiCommunicationNoError)
            return fail(result);

        // A slot is stored only after its request succeeds, so a failure leaves the earlier slots
        // written and the rest untouched.
        userData.getData<Record>(position) = receiver.getSlotData();
        countStep();

        // Cancellation is checked after the slot is stored and counted, so a canceled job keeps
        // the slot it has just read.
        if (stopIfCanceled())
            return MidiCommunicationCanceled;
    }

    return MidiCommunicationNoError;
}
}
