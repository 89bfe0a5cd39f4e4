/*
 * Connects a simulated device to a virtual port pair. Each message the program sends on the output
 * is handed to the device on the sending thread. Each reply is then either sent on the input at
 * once or queued with a due time for a background thread. The destructor detaches the handler
 * first, then stops and joins that thread, and drops replies still queued.
 */
#include "support/SimulatedDevicePorts.h"

#include "platform/MidiInput.h"
#include "platform/MidiOutput.h"

#include <algorithm>

namespace pelto_test
{
// With the maker's driver flag, both ports carry its manufacturer and product ids; otherwise they
// carry zeros. delayThread is declared last, so it starts only after the lock, queue and flag it
// uses exist.
SimulatedDevicePorts::SimulatedDevicePorts (SimulatedDevice& deviceToUse,
                                            const juce::String& inputName,
                                            const juce::String& outputName,
                                            bool makersUsbDriver)
    : device (deviceToUse),
      inputPort (inputName, makersUsbDriver ? makersManufacturerId : 0, makersUsbDriver ? makersInputProductId : 0),
      outputPort (outputName, makersUsbDriver ? makersManufacturerId : 0, makersUsbDriver ? makersOutputProductId : 0),
      delayThread ([this] { deliverLater(); })
{
    outputPort.setMessageHandler ([this] (const std::vector<std::uint8_t>& message) { handle (message); });
}

SimulatedDevicePorts::~SimulatedDevicePorts()
{
    // Waits for a message being handled; an opener that outlives the port
    // reaches nobody afterwards.
    outputPort.setMessageHandler (nullptr);

    {
        const std::lock_guard<std::mutex> guard (pendingLock);
        stopping = true;
    }

    pendingChanged.notify_all();
    delayThread.join();
}

int SimulatedDevicePorts::inputIndex() const
{
    return platform::MidiInput::getDevices().indexOf (inputPort.getInfo().name);
}

int SimulatedDevicePorts::outputIndex() const
{
    return platform::MidiOutput::getDevices().indexOf (outputPort.getInfo().name);
}

void SimulatedDevicePorts::handle (const std::vector<std::uint8_t>& message)
{
    // Each reply is dealt with on its own, so a doubled reply with a delay is queued twice.
    for (auto& reply : device.receive (message))
    {
        if (reply.delayMs <= 0)
        {
            deliver (reply);
            continue;
        }

        {
            const std::lock_guard<std::mutex> guard (pendingLock);
            pending.push_back ({ std::chrono::steady_clock::now() + std::chrono::milliseconds (reply.delayMs),
                                 std::move (reply) });
        }

        pendingChanged.notify_all();
    }
}

void SimulatedDevicePorts::deliver (const DeviceReply& reply)
{
    // A single buffer goes out as one message. Several buffers are joined and sent as one SysEx,
    // with the sizes of all buffers but the last as fill points: buffers of 7 and 8 bytes give
    // fills {7}.
    if (reply.buffers.size() == 1)
    {
        inputPort.send (reply.buffers.front());
        return;
    }

    std::vector<std::uint8_t> whole;
    std::vector<int> fills;

    for (const auto& buffer : reply.buffers)
    {
        whole.insert (whole.end(), buffer.begin(), buffer.end());
        fills.push_back (static_cast<int> (buffer.size()));
    }

    fills.pop_back();
    inputPort.sendSysEx (whole, fills);
}

void SimulatedDevicePorts::deliverLater()
{
    std::unique_lock<std::mutex> guard (pendingLock);

    while (! stopping)
    {
        if (pending.empty())
        {
            pendingChanged.wait (guard);
            continue;
        }

        // A copy: the wait lets handle() grow the list, which may move it.
        const auto nextDue = std::min_element (pending.begin(), pending.end(),
                                               [] (const Pending& a, const Pending& b) { return a.due < b.due; })->due;

        // A notification means the list may have changed, so the earliest due time is found again.
        if (pendingChanged.wait_until (guard, nextDue) == std::cv_status::no_timeout)
            continue;

        // Reached on timeout. Any reply already due is taken, not necessarily the earliest.
        const auto due = std::find_if (pending.begin(), pending.end(),
                                       [] (const Pending& p) { return p.due <= std::chrono::steady_clock::now(); });
        if (due == pending.end())
            continue;

        const auto reply = due->reply;
        pending.erase (due);

        // Sending without the lock lets handle() queue new replies in the meantime.
        guard.unlock();
        deliver (reply);
        guard.lock();
    }
}
}
