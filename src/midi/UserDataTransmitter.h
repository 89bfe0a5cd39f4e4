/*
 * Declares the sending side of one bank: a task that clears, swaps or dumps one slot and returns
 * the device's answer as a result. Four aliases name the banks, and the extern declarations keep
 * the four instantiations in the matching source file.
 */
#pragma once

#include "midi/MidiCommunicationResult.h"
#include "midi/MidiCommunicationTask.h"

#include "data/UserDelFXData.h"
#include "data/UserModFXData.h"
#include "data/UserOscData.h"
#include "data/UserRevFXData.h"

namespace zarnet_midi
{
// Clears, swaps and fills the slots of one bank on the device, one
// acknowledged request at a time.
template <class Record>
class UserDataTransmitter final : public MidiCommunicationTask
{
public:
    // Each clear, swap or dump waits up to a minute for its answer, twelve times the receiver's
    // limit for a header.
    static constexpr uint32_t timeoutMs = 60000;

    UserDataTransmitter(CWQVMidi& transport, int32_t channel,
                        ReplyWaitClock& clock = ReplyWaitClock::getSystemClock());
    ~UserDataTransmitter() override;

    MidiCommunicationResult clearSlot(const int32_t& slot);
    // The device exchanges the contents of its two slots.
    MidiCommunicationResult swapSlots(const int32_t& deviceSlot, const int32_t& targetSlot);
    // The unit goes into device slot slot; after an acknowledgement, writeBank sets the record's
    // slot index to that position.
    MidiCommunicationResult dumpSlot(const int32_t& slot, const Record& record);

private:
    // Shared by all three requests: sends the message, then maps the reply kind to a result.
    MidiCommunicationResult request(const juce::MemoryBlock& message);
};

using UserOscDataTransmitter = UserDataTransmitter<zarnet_data::UserOscData>;
using UserModFXDataTransmitter = UserDataTransmitter<zarnet_data::UserModFXData>;
using UserDelFXDataTransmitter = UserDataTransmitter<zarnet_data::UserDelFXData>;
using UserRevFXDataTransmitter = UserDataTransmitter<zarnet_data::UserRevFXData>;

extern template class UserDataTransmitter<zarnet_data::UserOscData>;
extern template class UserDataTransmitter<zarnet_data::UserModFXData>;
extern template class UserDataTransmitter<zarnet_data::UserDelFXData>;
extern template class UserDataTransmitter<zarnet_data::UserRevFXData>;
}
