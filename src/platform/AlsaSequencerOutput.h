#pragma once

#include "platform/MidiOutputConnection.h"
#include "platform/PacedSysExSender.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

namespace platform
{
// A system output port reached through the ALSA sequencer directly, for
// ports with no raw MIDI substream that can be opened. JUCE hands each SysEx
// message to the sequencer as one event, and the kernel's bridge to a MIDI
// device silently drops an event larger than its output buffer; here long
// messages go out in paced pieces instead.
class AlsaSequencerOutput : public MidiOutputConnection
{
public:
    // identifier is JUCE's for the port ("client-port"). Null when the
    // sequencer or the port cannot be reached.
    static std::unique_ptr<AlsaSequencerOutput> open (const juce::String& identifier);

    ~AlsaSequencerOutput() override;

    bool sendShortMessage (const std::uint8_t* bytes, int size) override;
    bool sendSysEx (const std::uint8_t* bytes, int size) override;
    void cancel() override;

private:
    struct Sequencer;

    explicit AlsaSequencerOutput (std::unique_ptr<Sequencer> sequencer);
    bool sendPiece (const std::uint8_t* bytes, int size);

    std::unique_ptr<Sequencer> sequencer;
    SystemPacingClock clock;
    PacedSysExSender sender;
    std::mutex sendLock;
};
}
