#pragma once

#include "platform/CancelEvent.h"
#include "platform/RawMidiStream.h"

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace pelto_test
{
// A raw MIDI device as its driver looks to a program: the driver's output
// buffer takes what fits and empties at the device's rate, in real time;
// writes that find less room than the stream's avail_min (1 byte until the
// program sets it) answer would-block, and a wait returns once there is that
// much room. The device can be busy (the open fails) and can go away (every
// call then answers no-device, and a waiting writer wakes at once). Closing
// a stream waits until the buffer has emptied, as the kernel's close does,
// unless its content was discarded.
class FakeRawMidiDevice
{
public:
    struct Settings
    {
        double bytesPerSecond = 3125.0;
        std::size_t bufferSize = 4096;
    };

    explicit FakeRawMidiDevice (Settings settings);
    ~FakeRawMidiDevice();

    FakeRawMidiDevice (const FakeRawMidiDevice&) = delete;
    FakeRawMidiDevice& operator= (const FakeRawMidiDevice&) = delete;

    // Null while busy or already open.
    std::unique_ptr<platform::RawMidiStream> open();
    void setBusy (bool busy);

    // Goes away once the driver has taken that many bytes in all.
    void unplugAfter (std::size_t bytes);
    void unplug();

    // Every byte the driver took, in order.
    std::vector<std::uint8_t> getTaken() const;
    std::size_t getTakenCount() const;
    int getWouldBlockCount() const;
    std::size_t getAvailMin() const;
    bool wasDiscarded() const;

private:
    class Stream;
    using Clock = std::chrono::steady_clock;

    long write (const std::uint8_t* bytes, std::size_t size);
    int waitUntilWritable (const platform::CancelEvent& cancel);
    void discardPending();
    bool setAvailMin (std::size_t bytes);
    void close();

    // Empties the buffer by the time gone since the last call; under lock.
    void drain();
    double getRoom() const;

    const Settings settings;
    mutable std::mutex lock;
    platform::CancelEvent unplugged;
    std::vector<std::uint8_t> taken;
    std::size_t unplugLimit = std::numeric_limits<std::size_t>::max();
    double fill = 0.0;
    std::size_t availMin = 1;
    Clock::time_point lastDrain = Clock::now();
    bool busy = false;
    bool isOpen = false;
    bool discarded = false;
    int wouldBlockCount = 0;
};
}
