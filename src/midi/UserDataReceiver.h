#pragma once

#include "midi/MidiCommunicationResult.h"
#include "midi/MidiCommunicationTask.h"

#include "data/UserDelFXData.h"
#include "data/UserModFXData.h"
#include "data/UserOscData.h"
#include "data/UserRevFXData.h"

namespace zarnet_midi
{
// Reads the slot headers of one bank from the device.
template <class Record>
class UserDataReceiver final : public MidiCommunicationTask
{
public:
    static constexpr uint32_t timeoutMs = 5000;

    UserDataReceiver(CWQVMidi& transport, int32_t channel,
                     ReplyWaitClock& clock = ReplyWaitClock::getSystemClock());
    ~UserDataReceiver() override;

    // On success the slot record becomes the one the header describes: no
    // unit binary, device slot index = slot, present on the device unless
    // the header's target word is zero.
    MidiCommunicationResult requestSlotHeader(const int32_t& slot);

    // The record built from the last header read; an empty record before.
    const Record& getSlotData() const { return slotData; }

private:
    Record slotData;
};

using UserOscDataReceiver = UserDataReceiver<zarnet_data::UserOscData>;
using UserModFXDataReceiver = UserDataReceiver<zarnet_data::UserModFXData>;
using UserDelFXDataReceiver = UserDataReceiver<zarnet_data::UserDelFXData>;
using UserRevFXDataReceiver = UserDataReceiver<zarnet_data::UserRevFXData>;

extern template class UserDataReceiver<zarnet_data::UserOscData>;
extern template class UserDataReceiver<zarnet_data::UserModFXData>;
extern template class UserDataReceiver<zarnet_data::UserDelFXData>;
extern template class UserDataReceiver<zarnet_data::UserRevFXData>;
}
