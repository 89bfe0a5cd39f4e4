/*
 * Times packing bytes into seven-bit form and unpacking them again, on buffers of the sizes the
 * registration gives. Input and output buffers are built once outside the timed loop. The decoding
 * case packs its input first, so its loop measures only the unpacking.
 */
#include "midi/MidiMessageAnalyzer.h"
#include "midi/SysExGenerator.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Each byte is i * 157 + 11 cut to eight bits, so the high bit varies from byte to byte: i = 0
// gives 11, i = 1 gives 168.
std::vector<uint8_t> makeInput(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 157 + 11);
    return bytes;
}

void encode7Bit(benchmark::State& state)
{
    const auto size = static_cast<size_t>(state.range(0));
    const auto input = makeInput(size);
    // Sized by get7BitEncodedSize so that encode7Bit has room for the packed form of all size
    // bytes.
    std::vector<uint8_t> packed(zarnet_midi::SysExGenerator::get7BitEncodedSize(size));

    for (auto _ : state)
    {
        zarnet_midi::SysExGenerator::encode7Bit(packed.data(), input.data(), size);
        // These keep the compiler from dropping the writes to packed as unused results.
        benchmark::DoNotOptimize(packed.data());
        benchmark::ClobberMemory();
    }

    // Counts unpacked bytes for both cases, so the two rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void decode7Bit(benchmark::State& state)
{
    const auto size = static_cast<size_t>(state.range(0));
    const auto input = makeInput(size);
    std::vector<uint8_t> packed(zarnet_midi::SysExGenerator::get7BitEncodedSize(size));
    zarnet_midi::SysExGenerator::encode7Bit(packed.data(), input.data(), size);
    std::vector<uint8_t> output(size);

    for (auto _ : state)
    {
        zarnet_midi::MidiMessageAnalyzer::decode7Bit(output.data(), packed.data(), size);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }

    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
}

// Unpacked bytes per second; 32 KiB is a large unit, 1 MiB a stream.
BENCHMARK(encode7Bit)->Arg(32 * 1024)->Arg(1024 * 1024);
BENCHMARK(decode7Bit)->Arg(32 * 1024)->Arg(1024 * 1024);
