/*
 * Times request and reply exchanges with a simulated device over virtual ports. roundTrip fills
 * one oscillator slot, opens the transport on both ports, then sends the same request on each pass
 * and spins until the listener's count rises. Two wrappers pass a device inquiry and a slot header
 * request, each with the reply length used for the byte count.
 */
#include "midi/CWQVMidi.h"
#include "support/SimulatedDevicePorts.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace
{
using Bytes = std::vector<std::uint8_t>;

class CountingListener : public CWQVMidiListener
{
public:
    void ReceiveSysExMessage (CWQVMidi*, const CWQVMidiMessage&) override { ++count; }
    // Atomic because another thread increments it while the benchmark thread polls it.
    std::atomic<int> count { 0 };
};

// One request through the transport to the simulated device behind virtual
// ports, and its reply reassembled and handed to a listener.
void roundTrip (benchmark::State& state, const Bytes& request, size_t replyLength)
{
    pelto_test::SimulatedDevice device;
    // A 32-byte header is built and stored in oscillator slot 0 before the ports open, so the
    // device holds it from the first request.
    const auto unit = [] { Bytes header (32, 0); header[0] = 4; header[1] = 3; header[18] = 'B'; return header; }();
    device.setSlot (pelto_test::DeviceBank::oscillator, 0, pelto_test::SimulatedDevice::slotWithHeader (unit));
    pelto_test::SimulatedDevicePorts ports (device, "Round trip", "Round trip");

    CWQVMidi transport;
    transport.Create ("MidiDevice");
    CountingListener listener;
    transport.AddListener (&listener);

    if (! transport.MidiInOpen (ports.inputIndex()) || ! transport.MidiOutOpen (ports.outputIndex()))
    {
        state.SkipWithError ("ports did not open");
        // The transport was already created, so it is destroyed on this early return as well.
        transport.Destroy();
        return;
    }

    // Built once outside the loop; every pass sends this same message.
    const CWQVMidiMessage message (request.data(), static_cast<unsigned int> (request.size()));

    for (auto _ : state)
    {
        const int before = listener.count;
        transport.Send (message);

        while (listener.count == before)
            std::this_thread::yield();
    }

    state.SetItemsProcessed (state.iterations());
    // Counts both directions: the request's bytes plus the reply length the caller passes, 15 for
    // the inquiry and 48 for the header request.
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations() * (request.size() + replyLength)));

    // The listener is removed before the ports close and the transport is destroyed, while it is
    // still alive.
    transport.RemoveListener (&listener);
    transport.MidiInClose();
    transport.MidiOutClose();
    transport.Destroy();
}

void roundTripDeviceInquiry (benchmark::State& state)
{
    roundTrip (state, pelto_test::identityRequest, 15);
}

void roundTripSlotHeaderRequest (benchmark::State& state)
{
    roundTrip (state, { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x19, 0x04, 0x00, 0xF7 }, 48);
}
}

BENCHMARK (roundTripDeviceInquiry)->UseRealTime();
BENCHMARK (roundTripSlotHeaderRequest)->UseRealTime();
