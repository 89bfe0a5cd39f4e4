#include "data/UserUnitData.h"
#include "file/MemoryBasedZipUncompressor.h"
#include "file/UserUnitFileReader.h"
#include "file/UserUnitManifest.h"
#include "support/UnitArchiveBuilder.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <string>

namespace
{
using pelto_test::UnitArchiveBuilder;

// The kernel's resident-set figures of this process, in bytes.
juce::int64 statusBytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;

    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stoll(line.substr(key.size() + 1)) * 1024;

    return -1;
}

// How far one read raises the resident set above where it started: free heap
// memory is given back first, so that a read cannot hide its peak in pages
// that were already resident, and the kernel's high-water mark is reset
// (clear_refs 5). Whole pages, everything the read touches: the reader's own
// blocks, zlib's state and the unit it builds. -1 where the kernel does not
// offer the reset.
juce::int64 peakGrowthOfOneRead(const juce::File& file, ReadError& code)
{
    malloc_trim(0);
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5" << std::flush;

    if (! clearRefs)
        return -1;

    const auto before = statusBytes("VmRSS");
    {
        zarnet_data::UserUnitData unit;
        code = zarnet_file::UserUnitFileReader(unit).read(file);
    }
    return statusBytes("VmHWM") - before;
}

// A file in the temporary folder for one benchmark, removed with it.
struct UnitFile
{
    explicit UnitFile(const juce::MemoryBlock& archive) { pelto_test::writeBytes(file, archive); }
    ~UnitFile() { file.deleteFile(); }

    juce::File file = juce::File::createTempFile("wobtalunit");
};

// Payload bytes that compress about as well as a unit's machine code does.
juce::MemoryBlock makePayload(size_t size)
{
    auto payload = pelto_test::makeUnitPayload("UOSC", size);
    juce::Random random(size);

    for (size_t i = 4; i < size; ++i)
        payload[i] = static_cast<char>(random.nextInt(64) * 3);

    return payload;
}

void readFile(benchmark::State& state, const juce::File& file, juce::int64 inflatedSize)
{
    ReadError code = ReadErrorNoError;
    const auto peak = peakGrowthOfOneRead(file, code);

    if (code != ReadErrorNoError)
    {
        state.SkipWithError("the unit file does not read");
        return;
    }

    for (auto _ : state)
    {
        zarnet_data::UserUnitData unit;
        benchmark::DoNotOptimize(zarnet_file::UserUnitFileReader(unit).read(file));
    }

    state.counters["inflated_bytes"] = static_cast<double>(inflatedSize);
    state.counters["peak_growth_bytes"] = static_cast<double>(peak);
    state.counters["peak_per_inflated_byte"] = static_cast<double>(peak) / static_cast<double>(inflatedSize);
}

// An oscillator unit with four parameters, deflated as zip tools do.
void readTypicalUnitFile(benchmark::State& state)
{
    pelto_test::UnitManifest manifest;
    manifest.name = "Typical";
    manifest.params = { { "Shape", 0, 100, "%" }, { "Depth", -100, 100, "%" }, { "Drift", 0, 100, "%" }, { "Mode", 0, 3, "" } };
    const auto payload = makePayload(static_cast<size_t>(state.range(0)));
    const UnitFile unit(UnitArchiveBuilder()
                            .addUnit("Osc1/", manifest, payload, UnitArchiveBuilder::Compression::deflated, true)
                            .build());

    readFile(state, unit.file, static_cast<juce::int64>(manifest.toJson().size() + payload.getSize()));
}

// The most an archive may inflate to: a manifest at its bound and a payload
// that fills the rest.
void readLargestUnitFile(benchmark::State& state)
{
    pelto_test::UnitManifest manifest;
    const auto json = manifest.toJson();
    const auto padding = std::string("{ \"unused\": \"");
    const auto manifestText = padding + std::string(maxUserUnitManifestSize - padding.size() - json.size() - 1, 'x')
                              + "\"," + json.substr(1);
    const auto payloadSize = static_cast<size_t>(MemoryBasedZipUncompressor::maxTotalUncompressedSize) - manifestText.size();
    const UnitFile unit(UnitArchiveBuilder()
                            .addMember("Osc1/manifest.json", manifestText, UnitArchiveBuilder::Compression::deflated)
                            .addMember("Osc1/payload.bin", makePayload(payloadSize), UnitArchiveBuilder::Compression::deflated)
                            .build());

    readFile(state, unit.file, MemoryBasedZipUncompressor::maxTotalUncompressedSize);
}

// A sound unit, then one member of empty deflate blocks that declares
// nothing and is listed again in a directory record per further entry: the
// file's size grows with the count, a reader that inflates each record's
// data grows with its square. The read is timed whatever it gives.
void readUnitFileListingOneMemberManyTimes(benchmark::State& state)
{
    const auto listings = static_cast<size_t>(state.range(0));
    const UnitFile archive(UnitArchiveBuilder()
                               .addUnit("Osc1/", pelto_test::UnitManifest {}, makePayload(6 * 1024),
                                        UnitArchiveBuilder::Compression::deflated, true)
                               .addDeflateStream("a", pelto_test::makeEmptyDeflateBlocks(listings * 50))
                               .listLastMemberAgain(listings - 1)
                               .build());
    ReadError code = ReadErrorNoError;

    for (auto _ : state)
    {
        zarnet_data::UserUnitData unit;
        code = zarnet_file::UserUnitFileReader(unit).read(archive.file);
    }

    state.counters["file_bytes"] = static_cast<double>(archive.file.getSize());
    state.counters["read_error"] = static_cast<double>(code);
}

// The most entries an archive may list: a unit and empty members whose
// directory records fill the directory up to its bound.
void readUnitFileWithFullDirectory(benchmark::State& state)
{
    constexpr size_t recordSize = 46 + 40;
    const auto payload = makePayload(6 * 1024);
    UnitArchiveBuilder builder;
    builder.addUnit("Osc1/", pelto_test::UnitManifest {}, payload, UnitArchiveBuilder::Compression::deflated, true);

    for (size_t i = 0; (i + 4) * recordSize < static_cast<size_t>(MemoryBasedZipUncompressor::maxCentralDirectorySize); ++i)
        builder.addMember(juce::String::formatted("Osc1/docs/%026d.txt", static_cast<int>(i)).toStdString(), std::string());

    const UnitFile unit(builder.build());
    readFile(state, unit.file, static_cast<juce::int64>(pelto_test::UnitManifest {}.toJson().size() + payload.getSize()));
}
}

// Time of one read of a unit file from disk (warm file cache), with the peak
// memory it adds as counters.
BENCHMARK(readTypicalUnitFile)->Arg(6 * 1024)->Arg(64 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(readLargestUnitFile)->Unit(benchmark::kMillisecond);
BENCHMARK(readUnitFileWithFullDirectory)->Unit(benchmark::kMillisecond);
BENCHMARK(readUnitFileListingOneMemberManyTimes)->Arg(1000)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);
