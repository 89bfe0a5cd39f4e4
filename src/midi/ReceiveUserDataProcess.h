#pragma once

#include "midi/UserDataBankProcess.h"

namespace zarnet_midi
{
// Reads the 32-byte header of each of the device's 48 slots into a fresh
// slot set: records with no unit binary, their position as device slot
// index, present on the device unless the header's target word is zero.
class ReceiveUserDataProcess : public UserDataBankProcess
{
public:
    // The set must outlive the job; nothing else may use it while it runs.
    explicit ReceiveUserDataProcess(zarnet_data::UserData& userData,
                                    ReplyWaitClock& clock = ReplyWaitClock::getSystemClock());

    int32_t run() override;
    juce::String getTitle() const override;

private:
    template <class Record>
    int32_t readBank(CWQVMidi& transport, int32_t channel);
};
}
