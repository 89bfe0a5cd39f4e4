#include "application/CommandLineProcessor.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// A later start's command line as the running instance splits it on its
// message thread: an unclosed quote, then ten long arguments. A split that
// copied the argument at every character took 9 s for 1 MB; it grows with
// the line's length alone.
void BM_SplitLongCommandLine(benchmark::State& state)
{
    const auto argumentSize = static_cast<size_t>(state.range(0)) / 10;
    std::string line = "\"x";

    for (int i = 0; i < 10; ++i)
        line += " " + std::string(argumentSize, 'a');

    const juce::String commandLine(line);

    for (auto _ : state)
        benchmark::DoNotOptimize(zarnet_application::CommandLineProcessor::splitArguments(commandLine));

    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_SplitLongCommandLine)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Complexity(benchmark::oN);
}
