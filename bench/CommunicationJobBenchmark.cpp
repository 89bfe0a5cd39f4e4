#include "midi/MidiDeviceManager.h"
#include "midi/MidiMessageQueue.h"
#include "midi/ReceiveUserDataProcess.h"
#include "midi/ReplyWaitClock.h"
#include "midi/SysExGenerator.h"
#include "midi/WriteUserDataProcess.h"
#include "resources/CWQVResource.h"
#include "support/DeviceUnitBinary.h"
#include "support/SimulatedDevice.h"
#include "support/SimulatedDevicePorts.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// Whole jobs against a simulated device behind virtual ports. The job runs
// on the benchmark's own thread, so "CPU" is the job thread's time: the
// program's building, packing, sending and waiting, plus the simulated
// device's handling of each message, which runs on the sending thread.
namespace
{
using pelto_test::DeviceBank;
using pelto_test::SimulatedDevice;
using pelto_test::SimulatedDevicePorts;

constexpr const char* portName = "Job benchmark";
constexpr size_t unitSize = 32 * 1024;

// The wait as first written: it looks at the queue again at once, so a
// request keeps one core busy until its reply comes.
class PollingReplyWaitClock : public zarnet_midi::ReplyWaitClock
{
public:
    uint32_t getMillisecondCounter() override { return juce::Time::getMillisecondCounter(); }
    void waitForMessage(midi::MidiMessageQueue&, uint32_t) override {}
};

juce::MemoryBlock makeUnit(DeviceBank bank, int slot)
{
    const char name[] = { static_cast<char>('A' + slot), '\0' };
    const auto binary = pelto_test::makeUnitBinary(bank, name, unitSize - 1156);
    return juce::MemoryBlock(binary.data(), binary.size());
}

zarnet_data::UserData makeLoadedSet()
{
    zarnet_data::UserData set;
    for (int i = 0; i < 16; ++i)
        set.getOscData(i) = zarnet_data::UserOscData(makeUnit(DeviceBank::oscillator, i));
    for (int i = 0; i < 16; ++i)
        set.getModFXData(i) = zarnet_data::UserModFXData(makeUnit(DeviceBank::modulationFx, i));
    for (int i = 0; i < 8; ++i)
        set.getDelFXData(i) = zarnet_data::UserDelFXData(makeUnit(DeviceBank::delayFx, i));
    for (int i = 0; i < 8; ++i)
        set.getRevFXData(i) = zarnet_data::UserRevFXData(makeUnit(DeviceBank::reverbFx, i));
    return set;
}

// The device manager's transport on the simulated device's ports, for as
// long as it lives.
class JobEnvironment
{
public:
    JobEnvironment() : ports(device, portName, portName)
    {
        getLocalizedText("Common_Language");
        auto* manager = midi::MidiDeviceManager::getInstance();
        manager->deviceFamilyId = 343;
        manager->setAutoScan(false);
        manager->setInputPortName(portName);
        manager->setOutputPortName(portName);
        opened = manager->openPorts();
    }

    ~JobEnvironment() { midi::MidiDeviceManager::getInstance()->closePorts(); }

    juce::ScopedJuceInitialiser_GUI juce;
    SimulatedDevice device;
    SimulatedDevicePorts ports;
    bool opened = false;
};

void writeAllSlots(benchmark::State& state)
{
    JobEnvironment environment;
    if (! environment.opened)
    {
        state.SkipWithError("ports did not open");
        return;
    }

    const auto loaded = makeLoadedSet();
    size_t sentBytes = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto set = loaded;
        state.ResumeTiming();

        zarnet_midi::WriteUserDataProcess process(set);
        if (process.run() != 0)
            state.SkipWithError("the write failed");
        sentBytes += 48 * (10 + zarnet_midi::SysExGenerator::get7BitEncodedSize(unitSize + 8));
    }

    state.SetBytesProcessed(static_cast<int64_t>(sentBytes));
}

void receiveAllSlots(benchmark::State& state)
{
    JobEnvironment environment;
    if (! environment.opened)
    {
        state.SkipWithError("ports did not open");
        return;
    }

    for (int i = 0; i < 16; ++i)
        environment.device.setSlot(DeviceBank::oscillator, i,
                                   SimulatedDevice::slotWithHeader({ 4, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'O' }));

    for (auto _ : state)
    {
        zarnet_data::UserData set;
        zarnet_midi::ReceiveUserDataProcess process(set);
        if (process.run() != 0)
            state.SkipWithError("the receive failed");
    }

    // 49 requests out and 49 replies back per job.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (6 + 15 + 48 * (10 + 48))));
}

// The CPU a job spends waiting for a device that takes 2 ms per reply:
// blocking on the queue (0) against looking at it again at once (1).
void receiveFromASlowDevice(benchmark::State& state)
{
    JobEnvironment environment;
    if (! environment.opened)
    {
        state.SkipWithError("ports did not open");
        return;
    }

    PollingReplyWaitClock polling;
    auto& clock = state.range(0) == 0 ? zarnet_midi::ReplyWaitClock::getSystemClock()
                                      : static_cast<zarnet_midi::ReplyWaitClock&>(polling);

    for (auto _ : state)
    {
        environment.device.delayNext(pelto_test::Request::identity, 2);
        for (int i = 0; i < 48; ++i)
            environment.device.delayNext(pelto_test::Request::headerRequest, 2);

        zarnet_data::UserData set;
        zarnet_midi::ReceiveUserDataProcess process(set, clock);
        if (process.run() != 0)
            state.SkipWithError("the receive failed");
    }
}
}

BENCHMARK(writeAllSlots)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(receiveAllSlots)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(receiveFromASlowDevice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
