#pragma once

#include "midi/UserDataBankProcess.h"

#include <atomic>
#include <vector>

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

    // The job sent a swap, clear or dump that the device did not refuse, or
    // found that an earlier send's swap had been carried out: the device may
    // no longer hold what the records held before the job, also when the
    // job did not succeed. Read once the job has ended.
    bool hasChangedDevice() const { return changedDevice.load(); }

private:
    enum class SwapOutcome
    {
        notCarriedOut,
        carriedOut,
        unknown
    };

    // The result of a swap, clear or dump; noted when the device may have
    // carried the request out.
    int32_t noteChange(int32_t result);

    // Settles a bank's uncertain swap before anything is written: the job
    // stops when the device's order cannot be found out.
    template <class Record>
    int32_t settleUncertainSwap(CWQVMidi& transport, int32_t channel);

    // Right after a swap whose answer was lost or broken: the records follow
    // the swap if the device carried it out; if that cannot be found out,
    // the bank keeps the swap as uncertain.
    template <class Record>
    void settleLostSwap(CWQVMidi& transport, int32_t channel, zarnet_data::UncertainSwap swap);

    // Reads the slots back and compares the bank's records with them, as
    // their indices say and with the swap's two slots exchanged. A match
    // both ways is unknown unless both slots hold one unit binary.
    template <class Record>
    SwapOutcome findOutSwap(CWQVMidi& transport, int32_t channel, zarnet_data::UncertainSwap swap,
                            const std::vector<int32_t>& slotsToRead);

    // Every record on the device that names either slot of the swap holds
    // its unit binary, the same one, and each slot is named.
    template <class Record>
    bool holdOneUnitBinary(zarnet_data::UncertainSwap swap) const;

    template <class Record>
    int32_t writeBank(CWQVMidi& transport, int32_t channel);

    // The device exchanged the contents of two slots of the bank.
    template <class Record>
    void followSwap(int32_t first, int32_t second);

    std::atomic<bool> changedDevice { false };
};
}
