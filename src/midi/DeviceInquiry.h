#pragma once

#include "midi/MidiCommunicationResult.h"
#include "midi/MidiCommunicationTask.h"

namespace zarnet_midi
{
// Finds the device at the start of a job: the universal device inquiry,
// answered by this maker's device of this family, gives the job's channel.
class DeviceInquiry final : public MidiCommunicationTask
{
public:
    static constexpr uint32_t timeoutMs = 3000;

    explicit DeviceInquiry(CWQVMidi& transport, ReplyWaitClock& clock = ReplyWaitClock::getSystemClock());
    ~DeviceInquiry() override;

    // The first identity reply decides: another maker or family gives
    // MidiCommunicationErrorTargetDevice.
    MidiCommunicationResult execute();

    // The channel the device reported; 0 until then.
    int32_t getChannel() const { return channel; }
};
}
