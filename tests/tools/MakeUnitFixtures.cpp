// Writes the example unit files kept under tests/fixtures/units, for trying
// the program by hand and as the fuzzer's seeds:
//     make_unit_fixtures [output folder]

#include "support/UnitArchiveBuilder.h"

#include <iostream>

using pelto_test::UnitArchiveBuilder;
using pelto_test::UnitManifest;
using Compression = UnitArchiveBuilder::Compression;

namespace
{
// One fixture file: the archive written under fileName comes from buildUnitArchive with the other
// four fields.
struct Example
{
    const char* fileName;
    UnitManifest manifest;
    size_t payloadSize;
    Compression compression;
    bool withDirectoryEntry;
};

// Only the module, name and platform change; every other field keeps UnitManifest's default.
UnitManifest manifestOf(const char* module, const char* name, const char* platform = "vorami-digital")
{
    UnitManifest manifest;
    manifest.module = module;
    manifest.name = name;
    manifest.platform = platform;
    return manifest;
}
}

int main(int argc, char** argv)
{
    // An argument is taken relative to the working folder; without one, the files go to the units
    // folder under the fixtures folder set at build time.
    const auto folder = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile(argv[1])
                                 : juce::File(PELTO_TEST_FIXTURES_DIR).getChildFile("units");

    auto saw = manifestOf("osc", "Saw Osc");
    saw.params = { { "Shape", 0, 100, "%" }, { "Detune", -50, 50, "%" }, { "Voices", 1, 8, "" } };

    // Every fixture holds a single unit. Together they cover all four effect or oscillator
    // modules, both compressions, archives with and without the folder's directory entry, and one
    // manifest for another platform.
    const Example examples[] = {
        { "SawOsc.wobtalunit", saw, 2048, Compression::stored, true },
        { "Chorus.wobtalunit", manifestOf("modfx", "Chorus"), 1024, Compression::deflated, false },
        { "Echo.wobtalunit", manifestOf("delfx", "Echo"), 768, Compression::deflated, true },
        { "Hall.wobtalunit", manifestOf("revfx", "Hall"), 512, Compression::stored, false },
        { "OtherPlatformPulse.wobtalunit", manifestOf("osc", "Qz Pulse", "dravenite-qz"), 640,
          Compression::deflated, true },
    };

    // createDirectory also succeeds when the folder already exists.
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& example : examples)
    {
        const auto file = folder.getChildFile(example.fileName);
        // writeBytes throws when a file cannot be written, which ends the program at that file.
        // Each path written is printed on its own line.
        pelto_test::writeBytes(file, pelto_test::buildUnitArchive(example.manifest, example.payloadSize,
                                                                  example.compression, example.withDirectoryEntry));
        std::cout << file.getFullPathName() << "\n";
    }

    return 0;
}
