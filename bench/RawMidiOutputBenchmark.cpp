#include "midi/SysExGenerator.h"
#include "platform/RawMidiOutput.h"
#include "support/DeviceUnitBinary.h"
#include "support/FakeRawMidiDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

// SEND ALL's dumps written through the raw MIDI output to a fake device that
// drains in real time at a set rate, timed until the device has sent the
// last byte; of_drain_rate is the wire time of the same bytes over that wall
// time, cpu_s_per_MB the process's CPU time for each million bytes sent. At
// the 5-pin MIDI rate (3125 bytes a second) a full set would take
// about ten minutes, so that case writes the first units only (units: in the
// name).
namespace
{
using pelto_test::DeviceBank;

constexpr size_t unitSize = 32 * 1024;
constexpr int fullSet = 48;

double getProcessCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1.0e9;
}

std::vector<juce::MemoryBlock> makeDumps(int count)
{
    const zarnet_midi::SysExGenerator generator(0);
    std::vector<juce::MemoryBlock> dumps;

    for (int i = 0; i < count; ++i)
    {
        const char name[] = { static_cast<char>('A' + i % 26), '\0' };

        auto unit = [&](DeviceBank bank)
        {
            const auto binary = pelto_test::makeUnitBinary(bank, name, unitSize - 1156);
            return juce::MemoryBlock(binary.data(), binary.size());
        };

        if (i < 16)
            dumps.push_back(generator.createUserOscDataDump(i, zarnet_data::UserOscData(unit(DeviceBank::oscillator))));
        else if (i < 32)
            dumps.push_back(generator.createUserModFXDataDump(i - 16, zarnet_data::UserModFXData(unit(DeviceBank::modulationFx))));
        else if (i < 40)
            dumps.push_back(generator.createUserDelFXDataDump(i - 32, zarnet_data::UserDelFXData(unit(DeviceBank::delayFx))));
        else
            dumps.push_back(generator.createUserRevFXDataDump(i - 40, zarnet_data::UserRevFXData(unit(DeviceBank::reverbFx))));
    }

    return dumps;
}

void writeDumpsToRawMidiDevice(benchmark::State& state)
{
    const auto bytesPerSecond = static_cast<double>(state.range(0));
    const auto dumps = makeDumps(static_cast<int>(state.range(1)));
    size_t bytes = 0;

    for (const auto& dump : dumps)
        bytes += dump.getSize();

    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;

    for (auto _ : state)
    {
        pelto_test::FakeRawMidiDevice device({ bytesPerSecond, 4096 });
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = getProcessCpuSeconds();

        {
            platform::RawMidiOutput output(device.open());

            for (const auto& dump : dumps)
                if (! output.sendSysEx(static_cast<const uint8_t*>(dump.getData()), static_cast<int>(dump.getSize())))
                    state.SkipWithError("a dump was not sent");
        }

        // Closing the output waited until the device had sent everything.
        wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds = getProcessCpuSeconds() - cpuStart;
        state.SetIterationTime(wallSeconds);
    }

    const double wireSeconds = static_cast<double>(bytes) / bytesPerSecond;
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["wire_s"] = wireSeconds;
    state.counters["wall_s"] = wallSeconds;
    state.counters["of_drain_rate"] = wireSeconds / wallSeconds;
    state.counters["cpu_s_per_MB"] = cpuSeconds / (static_cast<double>(bytes) / 1.0e6);
}
}

BENCHMARK(writeDumpsToRawMidiDevice)
    ->ArgNames({ "bytesPerSecond", "units" })
    ->Args({ 3125, 2 })
    ->Args({ 100000, fullSet })
    ->Args({ 1000000, fullSet })
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
