#pragma once

#include "support/SimulatedDevice.h"

#include "platform/VirtualMidiInputPort.h"
#include "platform/VirtualMidiOutputPort.h"

#include <condition_variable>
#include <thread>

namespace pelto_test
{
// Puts a simulated device behind a virtual port pair of the port directory
// for as long as it lives. What the program sends on the output reaches the
// device; the device's replies come back on the input: at once, on the
// sending thread, or after their scripted delay from a thread of this
// fixture. Replies still waiting for their delay when the fixture goes are
// dropped.
class SimulatedDevicePorts
{
public:
    // The names are those the program sees: its input is the device's out.
    SimulatedDevicePorts (SimulatedDevice& device,
                          const juce::String& inputName = "Pelto digital",
                          const juce::String& outputName = "Pelto digital",
                          bool makersUsbDriver = false);
    ~SimulatedDevicePorts();

    SimulatedDevicePorts (const SimulatedDevicePorts&) = delete;
    SimulatedDevicePorts& operator= (const SimulatedDevicePorts&) = delete;

    platform::VirtualMidiInputPort& input() { return inputPort; }
    platform::VirtualMidiOutputPort& output() { return outputPort; }

    // The ports' current positions in the directory's lists.
    int inputIndex() const;
    int outputIndex() const;

    // The manufacturer and product ids of the maker's USB-MIDI driver.
    static constexpr std::uint16_t makersManufacturerId = 0x37;
    static constexpr std::uint16_t makersInputProductId = 5;
    static constexpr std::uint16_t makersOutputProductId = 6;

private:
    struct Pending
    {
        std::chrono::steady_clock::time_point due;
        DeviceReply reply;
    };

    void handle (const std::vector<std::uint8_t>& message);
    void deliver (const DeviceReply& reply);
    void deliverLater();

    SimulatedDevice& device;
    platform::VirtualMidiInputPort inputPort;
    platform::VirtualMidiOutputPort outputPort;

    std::mutex pendingLock;
    std::condition_variable pendingChanged;
    std::vector<Pending> pending;
    bool stopping = false;
    std::thread delayThread;
};
}
