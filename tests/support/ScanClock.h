#pragma once

#include "midi/MidiDeviceScanner.h"
#include "platform/SystemTime.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace pelto_test
{
// Stands in for the port scan's clock while it lives: every Sleep of the
// process and the scanner's reply wait return at once and are recorded.
// The simulated device answers on the sending thread, so a reply has
// arrived before the wait begins.
class ScanClock
{
public:
    ScanClock();

    ScanClock (const ScanClock&) = delete;
    ScanClock& operator= (const ScanClock&) = delete;

    // Give this to the scanner or the device manager.
    midi::MidiDeviceScanner::ReplyWait replyWait();

    std::vector<std::uint32_t> pauses() const;
    std::vector<int> replyWaits() const;

private:
    mutable std::mutex lock;
    std::vector<std::uint32_t> recordedPauses;
    std::vector<int> recordedWaits;
    platform::ScopedSleepHandler sleepHandler;
};
}
