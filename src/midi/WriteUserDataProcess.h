#pragma once

#include "midi/UserDataBankProcess.h"

namespace zarnet_midi
{
// Makes the device's four banks match the slot set: moves the units the
// device holds to their list positions by swaps, clears every empty slot and
// sends every unit loaded from a file, updating the device slot indices and
// states of the set as it goes.
//
// Two records of a bank that name the same device slot (a drag copy of a
// unit already on the device) cannot both get that unit by moving it. The
// record at that very position, else the first one, keeps it; every other
// one is sent as a new unit when it holds the unit binary, and otherwise
// its slot is cleared on the device and the record emptied, so that the
// device never holds another unit than the list shows.
class WriteUserDataProcess : public UserDataBankProcess
{
public:
    // The set must outlive the job.
    explicit WriteUserDataProcess(zarnet_data::UserData& userData,
                                  ReplyWaitClock& clock = ReplyWaitClock::getSystemClock());

    int32_t run() override;
    juce::String getTitle() const override;

private:
    template <class Record>
    int32_t writeBank(CWQVMidi& transport, int32_t channel);
};
}
