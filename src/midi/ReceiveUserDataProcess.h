#pragma once

#include "data/UserData.h"
#include "midi/MidiCommunicationProcess.h"
#include "midi/ReplyWaitClock.h"

class CWQVMidi;

namespace zarnet_midi
{
// Reads the 32-byte header of each of the device's 48 slots into a fresh
// slot set: records with no unit binary, their position as device slot
// index, present on the device unless the header's target word is zero.
class ReceiveUserDataProcess : public midi::MidiCommunicationProcess
{
public:
    // The set must outlive the job; nothing else may use it while it runs.
    explicit ReceiveUserDataProcess(zarnet_data::UserData& userData,
                                    ReplyWaitClock& clock = ReplyWaitClock::getSystemClock());

    int32_t run() override;
    bool isSucceeded(int32_t result) const override { return result == 0; }
    juce::String getTitle() const override;

    static constexpr int32_t totalSteps = 48;

private:
    template <class Record>
    int32_t readBank(CWQVMidi& transport, int32_t channel);

    zarnet_data::UserData& userData;
    ReplyWaitClock& clock;
    int32_t steps = 0;
};
}
