/*
 * Implements the fake driver as state shared behind one mutex: fill models how many bytes sit in
 * the output buffer and is emptied lazily by drain, from the time since its last call and
 * bytesPerSecond, before write, wait and close look at it. open hands out a Stream that forwards
 * each call to the device and closes it when destroyed, so the device must outlive every stream it
 * gave out. unplugged is an event whose descriptor a waiting writer polls, so an unplug wakes it
 * at once.
 */
#include "support/FakeRawMidiDevice.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <thread>

namespace pelto_test
{
class FakeRawMidiDevice::Stream : public platform::RawMidiStream
{
public:
    explicit Stream (FakeRawMidiDevice& deviceToUse) : device (deviceToUse) {}
    // Blocks until the modelled buffer has emptied, unless it was discarded or the device
    // unplugged.
    ~Stream() override { device.close(); }

    long write (const std::uint8_t* bytes, std::size_t size) override { return device.write (bytes, size); }
    int waitUntilWritable (const platform::CancelEvent& cancel) override { return device.waitUntilWritable (cancel); }
    void discardPending() override { device.discardPending(); }
    std::size_t getBufferSize() override { return device.settings.bufferSize; }
    bool setAvailMin (std::size_t bytes) override { return device.setAvailMin (bytes); }

private:
    FakeRawMidiDevice& device;
};

FakeRawMidiDevice::FakeRawMidiDevice (Settings settingsToUse) : settings (settingsToUse)
{
}

FakeRawMidiDevice::~FakeRawMidiDevice() = default;

std::unique_ptr<platform::RawMidiStream> FakeRawMidiDevice::open()
{
    std::lock_guard<std::mutex> guard (lock);

    if (busy || isOpen || unplugged.isRaised())
        return nullptr;

    // taken, wouldBlockCount and discarded carry over from an earlier stream; only the buffer,
    // avail_min and the drain clock start afresh.
    isOpen = true;
    fill = 0.0;
    availMin = 1;
    lastDrain = Clock::now();
    return std::make_unique<Stream> (*this);
}

void FakeRawMidiDevice::setBusy (bool shouldBeBusy)
{
    std::lock_guard<std::mutex> guard (lock);
    busy = shouldBeBusy;
}

void FakeRawMidiDevice::unplugAfter (std::size_t bytes)
{
    std::lock_guard<std::mutex> guard (lock);
    unplugLimit = bytes;
}

void FakeRawMidiDevice::unplug()
{
    unplugged.raise();
}

std::vector<std::uint8_t> FakeRawMidiDevice::getTaken() const
{
    std::lock_guard<std::mutex> guard (lock);
    return taken;
}

std::size_t FakeRawMidiDevice::getTakenCount() const
{
    std::lock_guard<std::mutex> guard (lock);
    return taken.size();
}

int FakeRawMidiDevice::getWouldBlockCount() const
{
    std::lock_guard<std::mutex> guard (lock);
    return wouldBlockCount;
}

std::size_t FakeRawMidiDevice::getAvailMin() const
{
    std::lock_guard<std::mutex> guard (lock);
    return availMin;
}

bool FakeRawMidiDevice::wasDiscarded() const
{
    std::lock_guard<std::mutex> guard (lock);
    return discarded;
}

long FakeRawMidiDevice::write (const std::uint8_t* bytes, std::size_t size)
{
    std::lock_guard<std::mutex> guard (lock);

    // The limit is checked before taking: with unplugAfter(10), writes of 6, 6 and 1 take 6, then
    // 4, and the third finds 10 taken and unplugs.
    if (! unplugged.isRaised() && taken.size() >= unplugLimit)
        unplugged.raise();

    if (unplugged.isRaised())
        return -ENODEV;

    drain();
    const auto room = (std::size_t) std::floor (getRoom());

    if (room < availMin)
    {
        ++wouldBlockCount;
        return -EAGAIN;
    }

    // Partial write, limited by the request, the whole bytes of room and what is left before the
    // unplug limit; that subtraction cannot underflow, since fewer than unplugLimit bytes were
    // taken to get here.
    const auto count = std::min ({ size, room, unplugLimit - taken.size() });
    taken.insert (taken.end(), bytes, bytes + count);
    fill += (double) count;
    return (long) count;
}

int FakeRawMidiDevice::waitUntilWritable (const platform::CancelEvent& cancel)
{
    double seconds = 0.0;

    {
        std::lock_guard<std::mutex> guard (lock);

        if (unplugged.isRaised())
            return -ENODEV;

        drain();
        // Time until room reaches avail_min; with a 4096-byte buffer, fill 4000 and avail_min 200,
        // the 104 missing bytes at 3125 per second take about 33 ms.
        seconds = std::max (0.0, (double) availMin - getRoom()) / settings.bytesPerSecond;
    }

    seconds = std::min (seconds, platform::RawMidiStream::waitLimitMilliseconds / 1000.0);
    // Rounded up so the wait never ends just short of enough room.
    const auto nanoseconds = (long) std::ceil (seconds * 1.0e9);
    const timespec timeout { nanoseconds / 1000000000L, nanoseconds % 1000000000L };
    // Wakes early on cancel or unplug; the answer is 0 whether room came, time ran out or cancel
    // fired, and -ENODEV only after an unplug.
    pollfd descriptors[] = { { cancel.getDescriptor(), POLLIN, 0 }, { unplugged.getDescriptor(), POLLIN, 0 } };
    ::ppoll (descriptors, 2, &timeout, nullptr);

    return unplugged.isRaised() ? -ENODEV : 0;
}

void FakeRawMidiDevice::discardPending()
{
    std::lock_guard<std::mutex> guard (lock);
    // With nothing pending, close returns without waiting; discarded stays set for the test to
    // read.
    fill = 0.0;
    discarded = true;
}

bool FakeRawMidiDevice::setAvailMin (std::size_t bytes)
{
    std::lock_guard<std::mutex> guard (lock);

    // As the kernel: at least one byte, at most the buffer.
    if (bytes < 1 || bytes > settings.bufferSize)
        return false;

    availMin = bytes;
    return true;
}

void FakeRawMidiDevice::close()
{
    double seconds = 0.0;

    {
        std::lock_guard<std::mutex> guard (lock);
        drain();

        if (! unplugged.isRaised())
            seconds = fill / settings.bytesPerSecond;
    }

    // Sleeps outside the lock so getters and unplug still run meanwhile; an unplug during the
    // sleep does not shorten it.
    std::this_thread::sleep_for (std::chrono::duration<double> (seconds));

    std::lock_guard<std::mutex> guard (lock);
    fill = 0.0;
    isOpen = false;
}

void FakeRawMidiDevice::drain()
{
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double> (now - lastDrain).count();
    // For example, fill 1000 after 0.1 s at 3125 bytes per second becomes 687.5; it never goes
    // below zero.
    fill = std::max (0.0, fill - elapsed * settings.bytesPerSecond);
    lastDrain = now;
}

double FakeRawMidiDevice::getRoom() const
{
    return (double) settings.bufferSize - fill;
}
}
