/*
 * Writes the slot set to the device bank by bank. A first pass settles each swap left uncertain by
 * an earlier job, then each bank's units are moved into their list positions by swaps, and each
 * slot is then dumped, cleared or left alone. The records' device slot indices follow each swap as
 * soon as it is acknowledged. When a swap's answer is lost, slots are read back and compared with
 * the records to learn whether the device carried it out; if that stays undecided, the swap is
 * stored as uncertain for the next job.
 */
#include "midi/WriteUserDataProcess.h"

#include "midi/UserDataReceiver.h"
#include "midi/UserDataTransmitter.h"
#include "resources/CWQVResource.h"

#include <cstring>
#include <deque>
#include <map>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

namespace zarnet_midi
{
namespace
{
// A pending move: the unit now in deviceSlot belongs at position, and deviceSlot is rewritten when
// an earlier swap moves that unit.
struct SlotMove
{
    int32_t deviceSlot;
    int32_t position;
};

// A time-out or a broken reply may follow a request the device carried out;
// only a refusal says that it did not.
bool mayHaveBeenCarriedOut(int32_t result)
{
    return result != MidiCommunicationNoError && result != MidiCommunicationErrorReceiveNakOnReceive
           && result != MidiCommunicationErrorReceiveUserCommErr;
}

bool sameHeader(const UserSlotHeader& first, const UserSlotHeader& second)
{
    // Headers are compared byte for byte over the whole struct.
    return std::memcmp(&first, &second, sizeof(UserSlotHeader)) == 0;
}
}

WriteUserDataProcess::WriteUserDataProcess(zarnet_data::UserData& data, ReplyWaitClock& waitClock)
    : UserDataBankProcess(data, waitClock)
{
}

juce::String WriteUserDataProcess::getTitle() const
{
    return getLocalizedText("ConnectionWriteUserDataTitle");
}

int32_t WriteUserDataProcess::noteChange(int32_t result)
{
    // Only a refusal leaves changedDevice unset; success, a time-out, a broken reply and a write
    // error all set it.
    if (result == MidiCommunicationNoError || mayHaveBeenCarriedOut(result))
        changedDevice.store(true);

    return result;
}

template <class Record>
WriteUserDataProcess::SwapOutcome WriteUserDataProcess::findOutSwap(CWQVMidi& transport, int32_t channel,
                                                                    zarnet_data::UncertainSwap swap,
                                                                    const std::vector<int32_t>& slotsToRead)
{
    UserDataReceiver<Record> receiver(transport, channel, clock);
    std::map<int32_t, UserSlotHeader> onDevice;

    for (const auto slot : slotsToRead)
    {
        // One failed read makes the outcome unknown, because a partial view cannot rule either
        // order out.
        if (receiver.requestSlotHeader(slot) != MidiCommunicationNoError)
            return SwapOutcome::unknown;
        onDevice[slot] = receiver.getSlotData().getSlotHeader();
    }

    const auto recordsMatch = [&](bool exchanged) {
        for (int32_t position = 0; position < Record::numSlots; ++position)
        {
            const auto& record = userData.getData<Record>(position);
            if (record.getState() != zarnet_data::kUserSlotStateOnDevice)
                continue;

            // With exchanged set, a record naming one swapped slot is checked against the other.
            // For a swap {2, 5}, a record indexed 2 is compared with the header read from slot 5.
            auto slot = record.getDeviceSlotIndex();
            if (exchanged && slot == swap.first)
                slot = swap.second;
            else if (exchanged && slot == swap.second)
                slot = swap.first;

            // A slot that was not read cannot contradict either order, so it is passed over.
            const auto read = onDevice.find(slot);
            if (read != onDevice.end() && ! sameHeader(read->second, record.getSlotHeader()))
                return false;
        }
        return true;
    };

    // If exactly one order matches, it decides the outcome; if neither matches, the outcome is
    // unknown.
    const bool asIndexed = recordsMatch(false);
    const bool exchanged = recordsMatch(true);

    // Two units can share a header and differ in their payload: a match both
    // ways tells nothing unless the exchange changes nothing.
    if (asIndexed && exchanged)
        return holdOneUnitBinary<Record>(swap) ? SwapOutcome::notCarriedOut : SwapOutcome::unknown;
    if (asIndexed)
        return SwapOutcome::notCarriedOut;
    if (exchanged)
        return SwapOutcome::carriedOut;
    return SwapOutcome::unknown;
}

template <class Record>
bool WriteUserDataProcess::holdOneUnitBinary(zarnet_data::UncertainSwap swap) const
{
    const juce::MemoryBlock* unit = nullptr;
    bool firstNamed = false;
    bool secondNamed = false;

    for (int32_t position = 0; position < Record::numSlots; ++position)
    {
        const auto& record = userData.getData<Record>(position);
        const auto slot = record.getDeviceSlotIndex();
        if (record.getState() != zarnet_data::kUserSlotStateOnDevice || (slot != swap.first && slot != swap.second))
            continue;

        // A record received from the device has only the header.
        const auto& binary = record.getUnitBinary();
        // An empty binary means the record's payload is unknown; a different binary means the two
        // slots hold different units. Either way an exchange could matter, so no.
        if (binary.isEmpty() || (unit != nullptr && binary != *unit))
            return false;

        unit = &binary;
        (slot == swap.first ? firstNamed : secondNamed) = true;
    }

    // A slot no record names holds a unit the set does not know.
    return firstNamed && secondNamed;
}

template <class Record>
void WriteUserDataProcess::settleLostSwap(CWQVMidi& transport, int32_t channel, zarnet_data::UncertainSwap swap)
{
    // Only the swap's two slots are read back, because the records already follow this job's
    // earlier swaps.
    switch (findOutSwap<Record>(transport, channel, swap, { swap.first, swap.second }))
    {
        case SwapOutcome::carriedOut:    followSwap<Record>(swap.first, swap.second); break;
        case SwapOutcome::notCarriedOut: break;
        // The bank keeps the swap, so the next job's first pass reads every slot to settle it.
        case SwapOutcome::unknown:       userData.setUncertainSwap<Record>(swap); break;
    }
}

template <class Record>
int32_t WriteUserDataProcess::settleUncertainSwap(CWQVMidi& transport, int32_t channel)
{
    // With no stored swap nothing is read, and the bank costs no messages.
    const auto swap = userData.getUncertainSwap<Record>();
    if (! swap)
        return MidiCommunicationNoError;

    // std::iota fills 0, 1, …, numSlots - 1, so every slot is read back and each on-device record
    // can be compared.
    std::vector<int32_t> everySlot(static_cast<size_t>(Record::numSlots));
    std::iota(everySlot.begin(), everySlot.end(), 0);

    switch (findOutSwap<Record>(transport, channel, *swap, everySlot))
    {
        case SwapOutcome::carriedOut:
            // The records learn what an earlier send did to the device.
            followSwap<Record>(swap->first, swap->second);
            changedDevice.store(true);
            break;
        case SwapOutcome::notCarriedOut:
            break;
        case SwapOutcome::unknown:
            // Nothing has been written: only a receive can tell the device's order now.
            setStatusMessage(getMidiCommunicationMessage(MidiCommunicationErrorReceiveWriteError));
            setDetailMessage(getLocalizedText("WriteUserDataDeviceOrderUnknown"));
            return MidiCommunicationErrorReceiveWriteError;
    }

    // The stored swap is cleared only once the outcome is known; the unknown branch returns before
    // this line and keeps it.
    userData.setUncertainSwap<Record>(std::nullopt);
    return MidiCommunicationNoError;
}

template <class Record>
void WriteUserDataProcess::followSwap(int32_t first, int32_t second)
{
    if (first == second)
        return;

    // Each record follows its unit, so that a job that stops here leaves
    // indices the next send can trust.
    for (int32_t position = 0; position < Record::numSlots; ++position)
    {
        auto& record = userData.getData<Record>(position);
        if (record.getState() != zarnet_data::kUserSlotStateOnDevice)
            continue;

        // Only the device slot index changes; the record keeps its list position.
        if (record.getDeviceSlotIndex() == first)
            record.setDeviceSlotIndex(second);
        else if (record.getDeviceSlotIndex() == second)
            record.setDeviceSlotIndex(first);
    }
}

int32_t WriteUserDataProcess::run()
{
    // The first pass settles all four banks' uncertain swaps before any bank is written; each
    // lambda maps the Bank tag to its record type.
    return runOnEveryBank(getLocalizedText("CommunicationProcessWriteUserData"),
                          [this](auto bank, CWQVMidi& transport, int32_t channel) {
                              return settleUncertainSwap<typename decltype(bank)::RecordType>(transport, channel);
                          },
                          [this](auto bank, CWQVMidi& transport, int32_t channel) {
                              return writeBank<typename decltype(bank)::RecordType>(transport, channel);
                          });
}

template <class Record>
int32_t WriteUserDataProcess::writeBank(CWQVMidi& transport, int32_t channel)
{
    // Banks after the oscillators look for a cancel before their first move.
    constexpr bool checkCancelBeforeSwaps = ! std::is_same_v<Record, zarnet_data::UserOscData>;

    // One transmitter serves every move, dump and clear of this bank.
    UserDataTransmitter<Record> transmitter(transport, channel, clock);

    // One record keeps each device slot: the one at that position, else the first.
    std::map<int32_t, int32_t> keeperOfDeviceSlot;
    for (int32_t position = 0; position < Record::numSlots; ++position)
    {
        const auto& record = userData.getData<Record>(position);
        const int32_t deviceSlot = record.getDeviceSlotIndex();
        if (record.getState() != zarnet_data::kUserSlotStateOnDevice || deviceSlot < 0)
            continue;

        // Positions 1 and 3 both naming slot 3: position 1 is stored first, then position 3
        // replaces it because it equals the slot. If both named slot 4, position 1 would keep it.
        // Records with a negative index are skipped.
        if (keeperOfDeviceSlot.count(deviceSlot) == 0 || position == deviceSlot)
            keeperOfDeviceSlot[deviceSlot] = position;
    }

    // Highest position first; duplicates are written in the next phase.
    std::deque<SlotMove> moves;
    // Marks the records whose device slot another record keeps; they are sent or cleared in the
    // fill phase.
    std::vector<bool> duplicate(Record::numSlots, false);
    for (int32_t position = 0; position < Record::numSlots; ++position)
    {
        const auto& record = userData.getData<Record>(position);
        const int32_t deviceSlot = record.getDeviceSlotIndex();
        if (record.getState() != zarnet_data::kUserSlotStateOnDevice || deviceSlot < 0)
            continue;

        // Pushing to the front while positions rise leaves the deque ordered from the highest
        // position down.
        if (keeperOfDeviceSlot[deviceSlot] == position)
            moves.push_front({ deviceSlot, position });
        else
            duplicate[static_cast<size_t>(position)] = true;
    }

    if (checkCancelBeforeSwaps && stopIfCanceled())
        return MidiCommunicationCanceled;

    while (! moves.empty())
    {
        const auto [from, to] = moves.front();
        // A unit already at its position needs no message but still counts as a step.
        if (from != to)
        {
            if (const auto result = noteChange(transmitter.swapSlots(from, to)); result != MidiCommunicationNoError)
            {
                // Slots are read back only when the device may have acted; a refusal leaves the
                // records as they were.
                if (mayHaveBeenCarriedOut(result))
                    settleLostSwap<Record>(transport, channel, { from, to });
                return fail(result);
            }
        }

        // Duplicates name the same slot as their keeper, so they follow the moved unit too.
        followSwap<Record>(from, to);
        moves.pop_front();
        countStep();

        // The unit that sat in slot "to" now sits in slot "from".
        for (auto& move : moves)
        {
            // With moves (5→3) then (3→1), swapping 5 and 3 leaves the unit wanted at 1 in slot 5,
            // so the pending move becomes (5→1). Each device slot has one keeper, so at most one
            // pending move can name to.
            if (move.deviceSlot == to)
            {
                move.deviceSlot = from;
                break;
            }
        }

        if (stopIfCanceled())
            return MidiCommunicationCanceled;
    }

    // Fill phase, in rising position: each slot is dumped, cleared or left alone, and only touched
    // slots count as steps.
    for (int32_t position = 0; position < Record::numSlots; ++position)
    {
        auto& record = userData.getData<Record>(position);
        const bool isDuplicate = duplicate[static_cast<size_t>(position)];
        const bool canSendUnit = record.getState() == zarnet_data::kUserSlotStateLoaded
                                 || (isDuplicate && ! record.getUnitBinary().isEmpty());

        if (canSendUnit)
        {
            if (const auto result = noteChange(transmitter.dumpSlot(position, record)); result != MidiCommunicationNoError)
                return fail(result);
            // The record gets position as its slot index only after the device acknowledged the
            // dump.
            record.setSlotIndex(position);
        }
        else if (record.getState() == zarnet_data::kUserSlotStateEmpty || isDuplicate)
        {
            // The slot is cleared of whatever unit the swaps left there.
            if (const auto result = noteChange(transmitter.clearSlot(position)); result != MidiCommunicationNoError)
                return fail(result);
            // Only a duplicate is emptied; an already empty record keeps its state.
            if (isDuplicate)
                record.markEmpty();
        }
        else
        {
            // A non-duplicate record on the device fits neither case: the swaps already put its
            // unit at this position.
            continue;
        }

        // Steps count moves and touched slots only, so progress may stay below 1 until
        // runOnEveryBank sets it at the end.
        countStep();
        if (stopIfCanceled())
            return MidiCommunicationCanceled;
    }

    return MidiCommunicationNoError;
}
}
