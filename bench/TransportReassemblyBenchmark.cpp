/*
 * Measures how fast the transport turns a SysEx message arriving at a virtual input port back into
 * one whole message. The benchmark thread sends the message and spins until the listener's count
 * moves, so each iteration covers one message from send to hand-off.
 */
#include "midi/CWQVMidi.h"
#include "platform/VirtualMidiInputPort.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace
{
class CountingListener : public CWQVMidiListener
{
public:
    void ReceiveSysExMessage (CWQVMidi*, const CWQVMidiMessage&) override { ++count; }
    // Atomic because another thread increments it while the benchmark thread reads it.
    std::atomic<int> count { 0 };
};

// SysEx messages of the given size handed to the transport in 2048-byte input
// buffers and reassembled on its receive thread, one after the other.
void sysExReassembly (benchmark::State& state)
{
    const auto size = (size_t) state.range (0);
    std::vector<std::uint8_t> message (size);

    // Body bytes are masked to seven bits so no byte in the middle reads as a status byte; only
    // the ends carry 0xF0 and 0xF7.
    for (size_t i = 0; i < size; ++i)
        message[i] = (std::uint8_t) (i & 0x7F);

    message.front() = 0xF0;
    message.back() = 0xF7;

    platform::VirtualMidiInputPort input ("Reassembly In");
    CWQVMidi transport;
    transport.Create ("MidiDevice");
    CountingListener listener;
    transport.AddListener (&listener);

    if (! transport.MidiInOpenByName ("Reassembly In"))
    {
        state.SkipWithError ("input did not open");
        return;
    }

    for (auto _ : state)
    {
        // Read before sending, so the wait ends only when this message has arrived.
        const int before = listener.count;

        if (! input.send (message))
        {
            state.SkipWithError ("message did not fit the input buffers");
            // The same message is sent on every pass, so one that does not fit ends the run.
            break;
        }

        while (listener.count == before)
            std::this_thread::yield();
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) size);
    transport.Destroy();
}

BENCHMARK (sysExReassembly)->Arg (48)->Arg (4096)->Arg (65536)->Arg (200000)->UseRealTime();
}
