/*
 * Checks that reading a unit archive (a zip holding a folder with manifest.json and payload.bin)
 * either fills a UserUnitData with a binary of header, payload and trailer, or gives one ReadError
 * code and leaves the target as it was. Most archives are built in memory by UnitArchiveBuilder
 * and written to paths from the UnitFileFolder fixture's fileNamed. Many are then damaged at
 * offsets that the builder's Layout reports. Fixture archives written by real zip tools, and
 * fuzzer findings, are read from PELTO_TEST_FIXTURES_DIR. UserUnitFileReader is the entry point
 * that fills the data object, while ZipUserUnitFileReader is used directly where a test needs the
 * reason message of a failure.
 */
#include "data/UserUnitData.h"
#include "file/UserUnitFileReader.h"
#include "file/ZipUserUnitFileReader.h"

#include "file/UnitFileFolder.h"
#include "support/UnitArchiveBuilder.h"
#include "support/WatchedFifo.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

using pelto_test::UnitArchiveBuilder;
using pelto_test::UnitManifest;
using Compression = UnitArchiveBuilder::Compression;

namespace
{
// Payload length used by most cases; several damage cases are worked out from it, e.g. the stored
// CRC case flips byte 299 and the short-inflation case declares 301.
constexpr size_t payloadSize = 300;

// A sound archive for tests that need one successful read before the case under test, e.g. to fill
// a target that a later failing read must leave unchanged.
juce::MemoryBlock goodArchive()
{
    return pelto_test::buildUnitArchive(UnitManifest {}, payloadSize, Compression::deflated, true);
}

// Payload that starts with the magic getPayloadMagicForModule gives for the module and is filled
// out to size bytes; a size below the magic's length gives the truncated payload of
// PayloadShorterThanItsMagic.
juce::MemoryBlock payloadFor(const std::string& module, size_t size = payloadSize)
{
    return pelto_test::makeUnitPayload(pelto_test::getPayloadMagicForModule(module), size);
}

// Manifest JSON as a raw block, so a test can append bytes after the text before adding it as a
// member.
juce::MemoryBlock manifestBytes(const UnitManifest& manifest)
{
    const auto json = manifest.toJson();
    return juce::MemoryBlock(json.data(), json.size());
}
}

//==============================================================================
struct GoodUnitCase
{
    // Module name written into the manifest.
    const char* module;
    // Value getModule must return after the read.
    int moduleCode;
    // Platform name written into the manifest.
    const char* platform;
    // Value getPlatform must return for that platform.
    int platformWord;
    Compression compression;
    // Whether "Unit One/" gets its own folder entry ahead of its two members.
    bool withDirectoryEntry;
};

// Lets gtest print a case as e.g. "osc for vorami-digital, stored, with folder entry" instead of
// its raw bytes.
void PrintTo(const GoodUnitCase& unit, std::ostream* os)
{
    *os << unit.module << " for " << unit.platform
        << (unit.compression == Compression::deflated ? ", deflated" : ", stored")
        << (unit.withDirectoryEntry ? ", with folder entry" : "");
}

class GoodUnitFile : public UnitFileFolder, public ::testing::WithParamInterface<GoodUnitCase>
{
};

// Builds one unit from the case, reads it and checks where the header fields, the payload and the
// zero trailer land in the binary.
TEST_P(GoodUnitFile, ReadsIntoAUnitBinaryOfHeaderPayloadAndTrailer)
{
    const auto& param = GetParam();
    UnitManifest manifest;
    manifest.module = param.module;
    manifest.platform = param.platform;
    manifest.name = "Unit One";

    // Only osc manifests get parameter descriptors here: two, with ranges 0..100 and -50..50.
    if (manifest.module == "osc")
        manifest.params = { { "Shape", 0, 100, "%" }, { "Drive", -50, 50, "%" } };

    const auto payload = payloadFor(param.module);
    const auto file = fileNamed("unit.wobtalunit");
    UnitArchiveBuilder().addUnit("Unit One/", manifest, payload, param.compression, param.withDirectoryEntry).writeTo(file);

    zarnet_data::UserUnitData unit;
    // ASSERT, not EXPECT: the checks below index into the binary and need it filled.
    ASSERT_EQ(zarnet_file::UserUnitFileReader(unit).read(file), ReadErrorNoError);

    const auto& binary = unit.getUnitBinary();
    // The binary is always the payload plus 1156 bytes: for 300 payload bytes that is 1456, i.e.
    // 1024 bytes before the payload and 132 after it.
    ASSERT_EQ(binary.getSize(), payload.getSize() + 1156);
    EXPECT_EQ(unit.getModule(), param.moduleCode);
    EXPECT_EQ(unit.getPlatform(), param.platformWord);
    // The four bytes just before the payload (1020 to 1023) hold its length, little-endian, e.g.
    // 300.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(static_cast<const char*>(binary.getData()) + 1020), payload.getSize());
    EXPECT_EQ(std::memcmp(static_cast<const char*>(binary.getData()) + 1024, payload.getData(), payload.getSize()), 0);
    // Nine bytes are compared, so the name's terminating zero is checked as well.
    EXPECT_EQ(std::memcmp(static_cast<const char*>(binary.getData()) + 18, "Unit One", 9), 0);

    // Every trailer byte (132 of them) must be zero; ASSERT stops at the first bad byte instead of
    // reporting each one.
    for (size_t i = 1024 + payload.getSize(); i < binary.getSize(); ++i)
        ASSERT_EQ(binary[i], 0) << "trailer byte " << i;
}

// Covers four module names, three platforms, both compressions and both folder layouts, though not
// every combination of them.
INSTANTIATE_TEST_SUITE_P(
    ModulesPlatformsAndLayouts, GoodUnitFile,
    ::testing::Values(GoodUnitCase { "osc", 4, "vorami-digital", 0x300, Compression::stored, true },
                      GoodUnitCase { "osc", 4, "vorami-digital", 0x300, Compression::deflated, false },
                      GoodUnitCase { "modfx", 1, "vorami-digital", 0x300, Compression::deflated, true },
                      GoodUnitCase { "delfx", 2, "vorami-digital", 0x300, Compression::stored, false },
                      GoodUnitCase { "revfx", 3, "vorami-digital", 0x300, Compression::deflated, true },
                      GoodUnitCase { "osc", 4, "dravenite-qz", 0x200, Compression::deflated, true },
                      GoodUnitCase { "revfx", 3, "velmoque", 0x100, Compression::stored, false }));

//==============================================================================
// Each failing file, as it lies on disk, and the code its read must give.
struct FailingUnitCase
{
    // Test name, also used by caseName.
    const char* description;
    // Code the read of this file must return.
    ReadError expected;
    // Writes the bad file at the given path; it may also write nothing, leaving the path absent.
    std::function<void(const juce::File&)> write;
};

void PrintTo(const FailingUnitCase& unit, std::ostream* os)
{
    *os << unit.description;
}

class FailingUnitFile : public UnitFileFolder, public ::testing::WithParamInterface<FailingUnitCase>
{
};

// The same target first receives a good read, so comparing binaries afterwards shows that the
// failing read wrote nothing into it.
TEST_P(FailingUnitFile, GivesItsCodeAndLeavesTheTargetAsItWas)
{
    const auto& param = GetParam();
    const auto good = fileNamed("good.wobtalunit");
    pelto_test::writeBytes(good, goodArchive());

    zarnet_data::UserUnitData unit;
    ASSERT_EQ(zarnet_file::UserUnitFileReader(unit).read(good), ReadErrorNoError);
    // A copy taken before the bad read, so the comparison below sees any change.
    const auto before = unit.getUnitBinary();

    const auto bad = fileNamed("bad.wobtalunit");
    param.write(bad);

    EXPECT_EQ(zarnet_file::UserUnitFileReader(unit).read(bad), param.expected);
    EXPECT_EQ(unit.getUnitBinary(), before);
}

// With no earlier read, the target must keep its empty binary and its initial message after the
// failure.
TEST_P(FailingUnitFile, LeavesAFreshTargetUninitialised)
{
    const auto& param = GetParam();
    const auto bad = fileNamed("bad.wobtalunit");
    param.write(bad);

    zarnet_data::UserUnitData unit;
    EXPECT_EQ(zarnet_file::UserUnitFileReader(unit).read(bad), param.expected);
    EXPECT_TRUE(unit.getUnitBinary().isEmpty());
    EXPECT_EQ(unit.getMessage(), "Uninitialized data.");
}

namespace
{
void writeArchive(const juce::File& file, const UnitArchiveBuilder& builder)
{
    builder.writeTo(file);
}

// A good archive changed after building; layout tells where its records are.
std::function<void(const juce::File&)> damaged(
    std::function<void(juce::MemoryBlock&, const UnitArchiveBuilder::Layout&)> damage,
    Compression compression = Compression::stored)
{
    // Each call rebuilds the same archive (folder Osc1/ with its own entry, default manifest, osc
    // payload), so the layout offsets match the bytes handed to damage; stored is the default, so
    // payload bytes lie as-is in the file.
    return [damage, compression](const juce::File& file) {
        UnitArchiveBuilder::Layout layout;
        // build fills layout with the offsets of each local header, each central header, the
        // central directory and the end record.
        auto bytes = UnitArchiveBuilder()
                         .addUnit("Osc1/", UnitManifest {}, payloadFor("osc"), compression, true)
                         .build(&layout);
        damage(bytes, layout);
        pelto_test::writeBytes(file, bytes);
    };
}

// Offsets inside the records of a zip archive.
constexpr size_t centralMethod = 10;
// These follow the zip format's central directory header: method at 10, compressed size at 20,
// uncompressed size at 24, name length at 28 and local header offset at 42.
constexpr size_t centralCompressedSize = 20;
constexpr size_t centralUncompressedSize = 24;
constexpr size_t centralNameLength = 28;
constexpr size_t centralLocalHeaderOffset = 42;
// A local header's fixed part is 30 bytes, so its name starts there; its data follows the name and
// extra field.
constexpr size_t localName = 30;
// In the end of central directory record: total entry count at 10, directory size at 12, directory
// offset at 16.
constexpr size_t endEntryCount = 10;
constexpr size_t endDirectorySize = 12;
constexpr size_t endDirectoryOffset = 16;

// Members 0 (the folder), 1 (manifest) and 2 (payload) of the damaged archive.
constexpr size_t payloadMember = 2;

// Grouped by where the read stops: archive shape, folder and names, manifest text, payload magic,
// then zip records and size bounds.
const FailingUnitCase failingCases[] = {
    { "PlainTextFile", ReadErrorInvalidUserUnitFile,
      [](const juce::File& file) { ASSERT_TRUE(file.replaceWithText("not an archive at all\n")); } },
    { "EmptyFile", ReadErrorInvalidUserUnitFile,
      [](const juce::File& file) { pelto_test::writeBytes(file, {}); } },
    { "MissingFile", ReadErrorInvalidUserUnitFile, [](const juce::File&) {} },
    { "SingleMember", ReadErrorInvalidUserUnitFile,
      [](const juce::File& file) {
          // The manifest alone, with no folder entry and no payload, is refused as an invalid
          // archive rather than as a missing payload.
          writeArchive(file, UnitArchiveBuilder().addMember("Osc1/manifest.json", UnitManifest {}.toJson()));
      } },
    { "MembersOutsideAnyFolder", ReadErrorInvalidUserUnitFile,
      [](const juce::File& file) {
          // Members at the archive root, with no folder above them.
          writeArchive(file, UnitArchiveBuilder()
                                 .addMember("manifest.json", UnitManifest {}.toJson())
                                 .addMember("payload.bin", payloadFor("osc")));
      } },
    { "FirstEntryInAnotherFolder", ReadErrorUserUnitFileMissingManifest,
      [](const juce::File& file) {
          // The unit folder comes from the first entry, Docs/, which has no manifest; Osc1/ is
          // complete, yet the missing-manifest code is expected.
          writeArchive(file, UnitArchiveBuilder()
                                 .addMember("Docs/readme.txt", std::string("about this unit"))
                                 .addUnit("Osc1/", UnitManifest {}, payloadFor("osc"), Compression::stored, true));
      } },
    { "ManifestWithCapitalM", ReadErrorUserUnitFileMissingManifest,
      [](const juce::File& file) {
          // Member names are compared by case: Manifest.json does not count as manifest.json.
          writeArchive(file, UnitArchiveBuilder()
                                 .addDirectory("Osc1/")
                                 .addMember("Osc1/Manifest.json", UnitManifest {}.toJson())
                                 .addMember("Osc1/payload.bin", payloadFor("osc")));
      } },
    { "PayloadOneFolderDeeper", ReadErrorUserUnitFileMissingPayload,
      [](const juce::File& file) {
          // The payload must lie directly in the manifest's folder; one under Osc1/bin/ is not
          // found.
          writeArchive(file, UnitArchiveBuilder()
                                 .addMember("Osc1/manifest.json", UnitManifest {}.toJson())
                                 .addMember("Osc1/bin/payload.bin", payloadFor("osc")));
      } },
    { "ManifestPlatformInCapitals", ReadErrorFailedToParseUserUnitManifest,
      [](const juce::File& file) {
          UnitManifest manifest;
          // The platform name is compared exactly, so a capitalised spelling fails as a manifest
          // parse error, not at a later step.
          manifest.platform = "Vorami-Digital";
          writeArchive(file, UnitArchiveBuilder().addUnit("Osc1/", manifest, payloadFor("osc"),
                                                          Compression::deflated, false));
      } },
    { "ManifestNotJson", ReadErrorFailedToParseUserUnitManifest,
      [](const juce::File& file) {
          // JSON cut off after its first key.
          writeArchive(file, UnitArchiveBuilder()
                                 .addMember("Osc1/manifest.json", std::string("{ \"header\": "))
                                 .addMember("Osc1/payload.bin", payloadFor("osc")));
      } },
    { "ManifestNestedTooDeeply", ReadErrorFailedToParseUserUnitManifest,
      [](const juce::File& file) {
          // A few hundred bytes on disk; parsed, it would overflow the stack.
          writeArchive(file, UnitArchiveBuilder()
                                 .addMember("Osc1/manifest.json", "{ \"header\": " + std::string(60000, '['),
                                            Compression::deflated)
                                 .addMember("Osc1/payload.bin", payloadFor("osc")));
      } },
    { "ManifestLongerThanItsBound", ReadErrorFailedToParseUserUnitManifest,
      [](const juce::File& file) {
          // 16 MB of an unused array of small numbers: a few kilobytes on
          // disk, gigabytes once in a property tree.
          const auto json = UnitManifest {}.toJson();
          // "[0" followed by 8,000,000 copies of ",0" gives 16,000,002 characters before the
          // closing bracket.
          std::string numbers = "[0";
          for (size_t i = 0; i < 8000000; ++i)
              numbers += ",0";
          // substr(1) drops the manifest's opening brace, so "unused" becomes the first key of the
          // same object and all the valid fields still follow; only its size can make the parse
          // fail.
          writeArchive(file, UnitArchiveBuilder()
                                 .addMember("Osc1/manifest.json", "{ \"unused\": " + numbers + "],\n" + json.substr(1),
                                            Compression::deflated)
                                 .addMember("Osc1/payload.bin", payloadFor("osc")));
      } },
    { "UnitFolderMatchedByItsBytes", ReadErrorUserUnitFileMissingManifest,
      [](const juce::File& file) {
          // Shift-JIS "\u8aac\u660e" decodes as UTF-8 into the characters that the
          // second folder's bytes spell: only the bytes tell the folders apart.
          writeArchive(file, UnitArchiveBuilder()
                                 .addDirectory("\x90\xe0\x96\xbe/")
                                 .addUnit("\x10\xd6\xbe/", UnitManifest {}, payloadFor("osc"), Compression::stored, false));
      } },
    { "PayloadMagicOfAnotherModule", ReadErrorFailedToReadUserUnitFile,
      [](const juce::File& file) {
          // The payload starts with modfx's magic; the check gives the read failure code, not a
          // manifest code.
          writeArchive(file, UnitArchiveBuilder().addUnit("Osc1/", UnitManifest {}, payloadFor("modfx"),
                                                          Compression::deflated, true));
      } },
    { "PayloadShorterThanItsMagic", ReadErrorFailedToReadUserUnitFile,
      [](const juce::File& file) {
          // A 3-byte payload is shorter than any magic check needs.
          writeArchive(file, UnitArchiveBuilder().addUnit("Osc1/", UnitManifest {}, payloadFor("osc", 3),
                                                          Compression::stored, true));
      } },

    // Damaged, truncated and lying archives.
    { "TruncatedToHalf", ReadErrorInvalidUserUnitFile,
      damaged([](juce::MemoryBlock& bytes, const auto&) { bytes.setSize(bytes.getSize() / 2); }) },
    { "DirectoryShorterThanItsRecords", ReadErrorInvalidUserUnitFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // The declared directory size is 20 bytes less than the distance from the directory
          // start to the end record, so the last record runs past the declared directory.
          pelto_test::writeUint32(bytes, layout.endRecord + endDirectorySize,
                                  static_cast<juce::uint32>(layout.endRecord - layout.centralDirectory - 20));
      }) },
    { "DirectoryLargerThanItsBound", ReadErrorInvalidUserUnitFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // Sound records, then more directory than any unit archive needs.
          const auto padding = static_cast<size_t>(MemoryBasedZipUncompressor::maxCentralDirectorySize);
          // Zero bytes of maxCentralDirectorySize are inserted just before the end record; the
          // records themselves stay sound, so only the size bound can refuse the archive.
          bytes.insert(juce::MemoryBlock(padding, true).getData(), padding, layout.endRecord);
          // The end record has moved by padding, so its size field sits at endRecord + padding +
          // 12; the directory offset needs no change, because the padding lies after the directory
          // start.
          pelto_test::writeUint32(bytes, layout.endRecord + padding + endDirectorySize,
                                  static_cast<juce::uint32>(layout.endRecord - layout.centralDirectory + padding));
      }) },
    { "DirectoryOffsetPastTheFile", ReadErrorInvalidUserUnitFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // A directory offset near 4 GiB, far past the end of a small file.
          pelto_test::writeUint32(bytes, layout.endRecord + endDirectoryOffset, 0xFFFFFF00);
      }) },
    { "DirectorySizePastTheEndRecord", ReadErrorInvalidUserUnitFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // A size of 0x7FFFFFFF reaches far beyond the end record.
          pelto_test::writeUint32(bytes, layout.endRecord + endDirectorySize, 0x7FFFFFFF);
      }) },
    { "MoreEntriesCountedThanRecorded", ReadErrorInvalidUserUnitFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // The count claims 40 entries while the directory holds three records, so following the
          // count runs past the last record.
          pelto_test::writeUint16(bytes, layout.endRecord + endEntryCount, 40);
      }) },
    { "DirectoryRecordWithoutSignature", ReadErrorInvalidUserUnitFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // The manifest's central record (member 1) loses its signature.
          pelto_test::writeUint32(bytes, layout.centralHeaders[1], 0x12345678);
      }) },
    { "NameLengthPastTheDirectory", ReadErrorInvalidUserUnitFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // A name length of 65535 reaches past the end of the directory.
          pelto_test::writeUint16(bytes, layout.centralHeaders[payloadMember] + centralNameLength, 0xFFFF);
      }) },
    { "LocalHeaderOffsetPastTheFile", ReadErrorFailedToUncompressZipFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // The directory is sound here, so this and the following local-header cases give the
          // uncompress code instead of the invalid-file code.
          pelto_test::writeUint32(bytes, layout.centralHeaders[payloadMember] + centralLocalHeaderOffset, 0xFFFFFFF0);
      }) },
    { "LocalHeaderOffsetIntoTheDirectory", ReadErrorFailedToUncompressZipFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // Points at the start of the central directory, where a central signature stands instead
          // of a local one.
          pelto_test::writeUint32(bytes, layout.centralHeaders[payloadMember] + centralLocalHeaderOffset,
                                  static_cast<juce::uint32>(layout.centralDirectory));
      }) },
    { "LocalHeaderWithoutSignature", ReadErrorFailedToUncompressZipFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // The payload's local header signature is zeroed.
          pelto_test::writeUint32(bytes, layout.localHeaders[payloadMember], 0);
      }) },
    { "LocalHeaderNamingAnotherMember", ReadErrorFailedToUncompressZipFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // Offset localName + 5 is the 'p' after "Osc1/", so the local header names
          // "Osc1/Payload.bin" while its central record says "Osc1/payload.bin".
          bytes[layout.localHeaders[payloadMember] + localName + 5] = 'P';
      }) },
    { "CompressedSizePastTheFile", ReadErrorFailedToUncompressZipFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // Declares 0x00FFFFFF (16,777,215) compressed bytes for a member of a file only a few
          // hundred bytes long.
          pelto_test::writeUint32(bytes, layout.centralHeaders[payloadMember] + centralCompressedSize, 0x00FFFFFF);
      }, Compression::deflated) },
    { "StoredMemberWithTwoSizes", ReadErrorFailedToUncompressZipFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // A stored member's two sizes must agree; here they are 300 compressed and 100000
          // uncompressed.
          pelto_test::writeUint32(bytes, layout.centralHeaders[payloadMember] + centralUncompressedSize, 100000);
      }) },
    { "UnknownCompressionMethod", ReadErrorFailedToUncompressZipFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // Method 12 is written into both the central record and the local header (method at
          // local offset 8), so the headers agree and only the method itself is left to refuse.
          pelto_test::writeUint16(bytes, layout.centralHeaders[payloadMember] + centralMethod, 12);
          pelto_test::writeUint16(bytes, layout.localHeaders[payloadMember] + 8, 12);
      }) },
    { "DeflatedMemberLongerThanDeclared", ReadErrorFailedToUncompressZipFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // Inflation yields 300 bytes where 10 are declared; the output must not be allowed past
          // the declared size.
          pelto_test::writeUint32(bytes, layout.centralHeaders[payloadMember] + centralUncompressedSize, 10);
      }, Compression::deflated) },
    { "DeflatedMemberCutShort", ReadErrorFailedToUncompressZipFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // Ten compressed bytes end the deflate stream before its final block.
          pelto_test::writeUint32(bytes, layout.centralHeaders[payloadMember] + centralCompressedSize, 10);
      }, Compression::deflated) },
    { "DeflatedMemberShorterThanDeclared", ReadErrorFailedToUncompressZipFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // 301 bytes are declared and 300 are produced: one byte short.
          pelto_test::writeUint32(bytes, layout.centralHeaders[payloadMember] + centralUncompressedSize,
                                  static_cast<juce::uint32>(payloadSize + 1));
      }, Compression::deflated) },
    { "StoredMemberWithAnotherCrc", ReadErrorFailedToUncompressZipFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // Stored data starts after the 30-byte local header and the name; this offset takes the
          // local extra field to be empty.
          const auto payloadData = layout.localHeaders[payloadMember] + localName + std::strlen("Osc1/payload.bin");
          // Flipping the low bit of the last payload byte leaves every size and header intact, so
          // only the CRC check can find the change.
          bytes[payloadData + payloadSize - 1] ^= 0x01;
      }) },
    { "DeclaredSizePastTheLimit", ReadErrorFailedToUncompressZipFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // A declared size of 0xFFFFFFFF must be refused before any output buffer is sized from
          // it.
          pelto_test::writeUint32(bytes, layout.centralHeaders[payloadMember] + centralUncompressedSize, 0xFFFFFFFF);
      }, Compression::deflated) },
    // Members sharing bytes of the file: the reader would inflate them once
    // per directory record.
    { "ManyRecordsNamingOneMember", ReadErrorFailedToUncompressZipFile,
      [](const juce::File& file) {
          // The unit plus empty.bin, a deflate stream of 65536 empty blocks; its directory record
          // is listed 200 more times, all pointing at the same bytes.
          writeArchive(file, UnitArchiveBuilder()
                                 .addUnit("Osc1/", UnitManifest {}, payloadFor("osc"), Compression::deflated, true)
                                 .addDeflateStream("Osc1/empty.bin", pelto_test::makeEmptyDeflateBlocks(64 * 1024))
                                 .listLastMemberAgain(200));
      } },
    { "MemberRunningIntoTheNextOne", ReadErrorFailedToUncompressZipFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // The deflated manifest ends where it did; its declared data now
          // takes the payload's local header too.
          const auto manifestMember = payloadMember - 1;
          // The manifest's data starts after its local header and its 18-character name.
          const auto dataStart = layout.localHeaders[manifestMember] + localName + std::strlen("Osc1/manifest.json");
          // The new compressed size spans from that start to 16 bytes into the payload's local
          // header.
          pelto_test::writeUint32(bytes, layout.centralHeaders[manifestMember] + centralCompressedSize,
                                  static_cast<juce::uint32>(layout.localHeaders[payloadMember] + 16 - dataStart));
      }, Compression::deflated) },
    { "MemberRunningIntoTheDirectory", ReadErrorFailedToUncompressZipFile,
      damaged([](juce::MemoryBlock& bytes, const auto& layout) {
          // The payload's declared compressed data now runs up to the end record, covering the
          // whole central directory.
          const auto dataStart = layout.localHeaders[payloadMember] + localName + std::strlen("Osc1/payload.bin");
          pelto_test::writeUint32(bytes, layout.centralHeaders[payloadMember] + centralCompressedSize,
                                  static_cast<juce::uint32>(layout.endRecord - dataStart));
      }, Compression::deflated) },
    { "ArchiveBehindMoreThanAnyUnitFileHolds", ReadErrorInvalidUserUnitFile,
      [](const juce::File& file) {
          // A sound archive whose offsets count past a hole larger than the
          // file bound: the file is not read at all.
          const auto hole = static_cast<juce::uint32>(MemoryBasedZipUncompressor::maxFileSize);
          UnitArchiveBuilder::Layout layout;
          auto bytes = UnitArchiveBuilder()
                           .addUnit("Osc1/", UnitManifest {}, payloadFor("osc"), Compression::deflated, true)
                           .build(&layout);

          // Every local header offset, the folder entry's included, is moved by the gap.
          for (const auto header : layout.centralHeaders)
          {
              const auto* offset = static_cast<const char*>(bytes.getData()) + header + centralLocalHeaderOffset;
              // Reads the old little-endian offset and writes back that offset plus the gap.
              pelto_test::writeUint32(bytes, header + centralLocalHeaderOffset, hole + juce::ByteOrder::littleEndianInt(offset));
          }

          // The directory offset moves too, so every offset is consistent for the archive as it
          // sits behind the gap.
          pelto_test::writeUint32(bytes, layout.endRecord + endDirectoryOffset,
                                  static_cast<juce::uint32>(hole + layout.centralDirectory));
          // Emptying the file first matters: FileOutputStream writes at the end of an existing
          // file, so starting from length zero makes setPosition(hole) put the archive exactly
          // hole bytes in.
          pelto_test::writeBytes(file, {});
          juce::FileOutputStream out(file);
          ASSERT_TRUE(out.setPosition(hole));
          ASSERT_TRUE(out.write(bytes.getData(), bytes.getSize()));
      } },
    { "MembersInflatingPastTheLimitInAll", ReadErrorFailedToUncompressZipFile,
      [](const juce::File& file) {
          // Three honest members of 6 MiB of zeros: a few kilobytes on disk.
          const juce::MemoryBlock zeros(6 * 1024 * 1024, true);
          // Each 6 MiB member is sound on its own; three of them add 18 MiB of inflated data on
          // top of the unit.
          UnitArchiveBuilder builder;
          builder.addUnit("Osc1/", UnitManifest {}, payloadFor("osc"), Compression::deflated, true);

          for (const auto* name : { "Osc1/a.bin", "Osc1/b.bin", "Osc1/c.bin" })
              builder.addMember(name, zeros, Compression::deflated);

          writeArchive(file, builder);
      } },
};

// gtest names each instance after its case's description.
std::string caseName(const ::testing::TestParamInfo<FailingUnitCase>& info)
{
    return info.param.description;
}
}

INSTANTIATE_TEST_SUITE_P(Archives, FailingUnitFile, ::testing::ValuesIn(failingCases), caseName);

//==============================================================================
// Paths named like a unit file that name no regular file read as a missing
// file does, and never wait: opening a FIFO for reading waits for a writer.
enum class NotAFile
{
    fifo,
    folder,
    linkToADevice
};

std::string nameOf(NotAFile kind)
{
    switch (kind)
    {
        // Each name must be a valid gtest parameter name, so no spaces or dashes.
        case NotAFile::fifo: return "Fifo";
        case NotAFile::folder: return "Folder";
        case NotAFile::linkToADevice: return "LinkToADevice";
    }

    // Reached only for a value outside the three enumerators; an empty name.
    return {};
}

void PrintTo(NotAFile kind, std::ostream* os)
{
    *os << nameOf(kind);
}

class NotARegularFile : public UnitFileFolder, public ::testing::WithParamInterface<NotAFile>
{
};

// Each kind of path must give the missing-file code at once and leave the target empty.
TEST_P(NotARegularFile, ReadsAsAMissingFileWithoutWaiting)
{
    const auto path = fileNamed("unit.wobtalunit");
    std::unique_ptr<pelto_test::WatchedFifo> fifo;

    switch (GetParam())
    {
        case NotAFile::fifo:
            // WatchedFifo creates a FIFO at the path; wasMade reports whether that worked.
            fifo = std::make_unique<pelto_test::WatchedFifo>(path);
            ASSERT_TRUE(fifo->wasMade());
            break;
        case NotAFile::folder:
            ASSERT_TRUE(path.createDirectory());
            break;
        case NotAFile::linkToADevice:
            // /dev/zero never reaches an end, so a reader that opened it as a file would have no
            // size to stop at.
            ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(path, false));
            break;
    }

    zarnet_data::UserUnitData unit;
    // All three kinds give the same code as a missing file.
    EXPECT_EQ(zarnet_file::UserUnitFileReader(unit).read(path), ReadErrorInvalidUserUnitFile);

    if (fifo != nullptr)
    {
        // finish is checked only after read has returned; false means the read was left waiting
        // for a writer.
        EXPECT_TRUE(fifo->finish()) << "the read waited for a writer of the FIFO";
    }

    EXPECT_TRUE(unit.getUnitBinary().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Paths, NotARegularFile,
                         ::testing::Values(NotAFile::fifo, NotAFile::folder, NotAFile::linkToADevice),
                         [](const auto& info) { return nameOf(info.param); });

//==============================================================================
class UnitFileReading : public UnitFileFolder
{
};

// A symbolic link is followed, and the result matches reading the target directly: 300 + 1156 =
// 1456 bytes.
TEST_F(UnitFileReading, ALinkToAUnitFileReadsAsTheFile)
{
    const auto target = fileNamed("target.wobtalunit");
    pelto_test::writeBytes(target, goodArchive());
    const auto link = fileNamed("link.wobtalunit");
    ASSERT_TRUE(target.createSymbolicLink(link, false));

    zarnet_data::UserUnitData unit;
    EXPECT_EQ(zarnet_file::UserUnitFileReader(unit).read(link), ReadErrorNoError);
    EXPECT_EQ(unit.getUnitBinary().getSize(), payloadSize + 1156);
}

// Manifest, payload and padding add up to exactly maxTotalUncompressedSize; the folder entry
// inflates to nothing, so a total right at the limit must still be accepted.
TEST_F(UnitFileReading, MembersUpToTheLimitInAllAreRead)
{
    UnitArchiveBuilder builder;
    builder.addUnit("Osc1/", UnitManifest {}, payloadFor("osc"), Compression::deflated, true);
    // Bytes already taken by the unit: the default manifest's JSON length plus the 300 payload
    // bytes.
    const auto used = UnitManifest {}.toJson().size() + payloadSize;
    builder.addMember("Osc1/padding.bin",
                      juce::MemoryBlock(static_cast<size_t>(MemoryBasedZipUncompressor::maxTotalUncompressedSize) - used, true),
                      Compression::deflated);
    const auto file = fileNamed("large.wobtalunit");
    builder.writeTo(file);

    zarnet_data::UserUnitData unit;
    EXPECT_EQ(zarnet_file::UserUnitFileReader(unit).read(file), ReadErrorNoError);
}

TEST_F(UnitFileReading, UnusedMembersAndFoldersAreIgnored)
{
    const auto file = fileNamed("extra.wobtalunit");
    // The first entry is the Osc1/ folder; extra files, a nested folder, a payload listed before
    // the manifest and a non-JSON manifest in Other/ must all be passed over.
    UnitArchiveBuilder()
        .addDirectory("Osc1/")
        .addMember("Osc1/readme.txt", std::string("notes"))
        .addDirectory("Osc1/src/")
        .addMember("Osc1/src/main.c", std::string("int main;"), Compression::deflated)
        .addMember("Osc1/payload.bin", payloadFor("osc"))
        .addMember("Other/manifest.json", std::string("not json"))
        .addMember("Osc1/manifest.json", UnitManifest {}.toJson(), Compression::deflated)
        .writeTo(file);

    zarnet_data::UserUnitData unit;
    EXPECT_EQ(zarnet_file::UserUnitFileReader(unit).read(file), ReadErrorNoError);
    EXPECT_EQ(unit.getUnitBinary().getSize(), payloadSize + 1156);
}

TEST_F(UnitFileReading, ManifestTextEndsAtItsFirstZeroByte)
{
    auto manifest = manifestBytes(UnitManifest {});
    // A zero byte and 21 characters of text, 22 bytes in all; the manifest must be read only up to
    // the zero.
    manifest.append("\0garbage after the end", 22);
    const auto file = fileNamed("zero.wobtalunit");
    // No folder entry: the first member's folder, Osc1/, becomes the unit folder.
    UnitArchiveBuilder().addMember("Osc1/manifest.json", manifest).addMember("Osc1/payload.bin", payloadFor("osc")).writeTo(file);

    zarnet_data::UserUnitData unit;
    EXPECT_EQ(zarnet_file::UserUnitFileReader(unit).read(file), ReadErrorNoError);
}

// The platform check's reason, with the platform quoted in parentheses, stays readable from
// ZipUserUnitFileReader after read returns.
TEST_F(UnitFileReading, FailedManifestCheckKeepsItsReasonInTheArchiveReader)
{
    UnitManifest manifest;
    manifest.platform = "elsewhere";
    const auto file = fileNamed("platform.wobtalunit");
    UnitArchiveBuilder().addUnit("Osc1/", manifest, payloadFor("osc"), Compression::stored, true).writeTo(file);

    zarnet_file::ZipUserUnitFileReader reader(file);
    EXPECT_EQ(reader.read(), ReadErrorFailedToParseUserUnitManifest);
    EXPECT_EQ(reader.getMessage(), "Wrong target platform. (elsewhere)");
}

// Every example fixture must read, and a module code above zero shows that the header was filled.
TEST_F(UnitFileReading, ExampleUnitFilesAllRead)
{
    const auto examples = juce::File(PELTO_TEST_FIXTURES_DIR).getChildFile("units")
                              .findChildFiles(juce::File::findFiles, false, "*unit");
    // An empty list would let the loop pass without reading anything.
    ASSERT_FALSE(examples.isEmpty());

    for (const auto& example : examples)
    {
        zarnet_data::UserUnitData unit;
        EXPECT_EQ(zarnet_file::UserUnitFileReader(unit).read(example), ReadErrorNoError) << example.getFileName();
        EXPECT_GT(unit.getModule(), 0) << example.getFileName();
    }
}

//==============================================================================
// Archives written by Info-ZIP zip, p7zip and Python's zipfile (see their README).
namespace
{
// Path of a fixture archive in the zip-tools folder.
juce::File zipToolArchive(const char* name)
{
    return juce::File(PELTO_TEST_FIXTURES_DIR).getChildFile("zip-tools").getChildFile(name);
}
}

struct ZipToolCase
{
    // File name in that folder.
    const char* file;
    // Code the read must give.
    ReadError expected;
};

void PrintTo(const ZipToolCase& archive, std::ostream* os)
{
    *os << archive.file;
}

class ZipToolArchive : public ::testing::TestWithParam<ZipToolCase>
{
};

TEST_P(ZipToolArchive, ReadsWithItsCode)
{
    const auto file = zipToolArchive(GetParam().file);
    // ASSERT, so a missing fixture is reported as such and not as a read code.
    ASSERT_TRUE(file.existsAsFile());

    zarnet_data::UserUnitData unit;
    ASSERT_EQ(zarnet_file::UserUnitFileReader(unit).read(file), GetParam().expected);

    // Archives expected to fail stop once their code matches.
    if (GetParam().expected != ReadErrorNoError)
        return;

    // Every tool's archive holds the same unit: a 1504-byte oscillator payload.
    const auto& binary = unit.getUnitBinary();
    // A 1504-byte payload plus the fixed 1156 gives 2660 bytes.
    ASSERT_EQ(binary.getSize(), 1504u + 1156u);
    EXPECT_EQ(unit.getModule(), 4);
    // STREQ, so the name at offset 18 must be zero-terminated there.
    EXPECT_STREQ(static_cast<const char*>(binary.getData()) + 18, "ZipTool");
    EXPECT_EQ(std::memcmp(static_cast<const char*>(binary.getData()) + 1024, "UOSC", 4), 0);
    // The second descriptor: minimum -100, maximum 100, percent with a negative minimum.
    EXPECT_EQ(binary[52], static_cast<char>(-100));
    EXPECT_EQ(binary[53], 100);
    EXPECT_EQ(binary[54], 1);
}

// Only comment-outside-window is expected to fail, with the invalid-file code.
INSTANTIATE_TEST_SUITE_P(
    RealTools, ZipToolArchive,
    ::testing::Values(ZipToolCase { "infozip.wobtalunit", ReadErrorNoError },
                      ZipToolCase { "infozip-streamed.wobtalunit", ReadErrorNoError },
                      ZipToolCase { "p7zip-deflated.wobtalunit", ReadErrorNoError },
                      ZipToolCase { "p7zip-stored.wobtalunit", ReadErrorNoError },
                      ZipToolCase { "python-deflated.wobtalunit", ReadErrorNoError },
                      ZipToolCase { "python-stored-zip64.wobtalunit", ReadErrorNoError },
                      ZipToolCase { "utf8-names.wobtalunit", ReadErrorNoError },
                      ZipToolCase { "comment-inside-window.wobtalunit", ReadErrorNoError },
                      ZipToolCase { "comment-outside-window.wobtalunit", ReadErrorInvalidUserUnitFile },
                      ZipToolCase { "sjis-extra-member.wobtalunit", ReadErrorNoError },
                      ZipToolCase { "sjis-folder.wobtalunit", ReadErrorNoError }),
    [](const auto& info) {
        // Drops the extension and dashes, since gtest parameter names may hold only letters,
        // digits and underscores; "infozip-streamed.wobtalunit" becomes "infozipstreamed".
        auto name = juce::File::createFileWithoutCheckingPath(info.param.file).getFileNameWithoutExtension();
        return name.removeCharacters("-").toStdString();
    });

//==============================================================================
// A single flipped bit anywhere in a real archive's payload data.
struct BitFlipCase
{
    // Fixture archive to damage.
    const char* file;
    // Bytes of payload data in the archive, as stored or deflated.
    size_t payloadDataSize;
    // Step between flipped bits; 1 flips every bit.
    size_t everyNthBit;
};

void PrintTo(const BitFlipCase& flips, std::ostream* os)
{
    *os << flips.file;
}

class PayloadBitFlip : public UnitFileFolder, public ::testing::WithParamInterface<BitFlipCase>
{
};

TEST_P(PayloadBitFlip, IsRefusedUnlessTheUnitStaysTheSame)
{
    const auto& param = GetParam();
    juce::MemoryBlock sound;
    // Raw archive bytes, copied for each flip below.
    ASSERT_TRUE(zipToolArchive(param.file).loadFileAsData(sound));

    zarnet_data::UserUnitData original;
    // Reference binary from the unchanged archive.
    ASSERT_EQ(zarnet_file::UserUnitFileReader(original).read(zipToolArchive(param.file)), ReadErrorNoError);

    // The payload's data follows its local header's name and extra field.
    const std::string name = "Osc1/payload.bin";
    const auto* begin = static_cast<const char*>(sound.getData());
    // The first occurrence of the name is the one in the local header, as local headers come
    // before the central directory.
    const auto nameAt = static_cast<size_t>(std::search(begin, begin + sound.getSize(), name.begin(), name.end()) - begin);
    // The two bytes before the name are the local extra field length (offset 28, the name at 30);
    // the data starts after name and extra field.
    const auto dataAt = nameAt + name.size() + juce::ByteOrder::littleEndianShort(begin + nameAt - 2);
    // Every flipped byte must lie inside the file.
    ASSERT_LE(dataAt + param.payloadDataSize, sound.getSize());

    const auto file = fileNamed("flipped.wobtalunit");
    size_t refused = 0;

    // Deflated: 301 bytes give 2408 flips, one for each bit. Stored: a step of 9 gives 1337 flips
    // over 12032 bits, and because 9 is one more than 8, successive flips move through every bit
    // position of a byte.
    for (size_t bit = 0; bit < param.payloadDataSize * 8; bit += param.everyNthBit)
    {
        // A fresh copy each time, so exactly one bit differs from the fixture.
        auto bytes = sound;
        bytes[dataAt + bit / 8] ^= static_cast<char>(1 << (bit % 8));
        pelto_test::writeBytes(file, bytes);

        zarnet_data::UserUnitData unit;
        const auto code = zarnet_file::UserUnitFileReader(unit).read(file);

        // Deflated data has a few bits that nothing reads; a flip there is harmless.
        if (code == ReadErrorNoError)
            ASSERT_EQ(unit.getUnitBinary(), original.getUnitBinary()) << "bit " << bit;
        else
            ASSERT_EQ(code, ReadErrorFailedToUncompressZipFile) << "bit " << bit;

        // Only refusals count toward the share below; any accepted flip has already been checked
        // against the original binary.
        refused += code == ReadErrorFailedToUncompressZipFile;
    }

    // More than 90% must be refused, in integer arithmetic: deflated 2408 * 9 / 10 = 2167, stored
    // 12032 / 9 = 1336, then 1336 * 9 / 10 = 1202.
    EXPECT_GT(refused, param.payloadDataSize * 8 / param.everyNthBit * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(RealTools, PayloadBitFlip,
                         ::testing::Values(BitFlipCase { "python-deflated.wobtalunit", 301, 1 },
                                           BitFlipCase { "python-stored-zip64.wobtalunit", 1504, 9 }),
                         [](const auto& info) { return info.index == 0 ? std::string("Deflated") : std::string("StoredZip64"); });

//==============================================================================
// A manifest whose text is not UTF-8 (a crafted file, or one written in
// Shift-JIS or Latin-1): the reason that quotes it is well-formed text, its
// bytes that are not UTF-8 shown as U+FFFD.
namespace
{
struct ManifestBytesCase
{
    // Test name.
    const char* name;
    // Raw bytes written as the manifest's platform.
    std::string platform;
    const char* message; // nullptr: any reason, as long as the read says it failed
};

void PrintTo(const ManifestBytesCase& c, std::ostream* os)
{
    *os << c.name;
}

class ManifestNotInUtf8Test : public UnitFileReading, public ::testing::WithParamInterface<ManifestBytesCase>
{
};

TEST_P(ManifestNotInUtf8Test, TheReasonIsWellFormedText)
{
    UnitManifest manifest;
    manifest.platform = GetParam().platform;
    const auto file = fileNamed("bytes.wobtalunit");
    UnitArchiveBuilder().addUnit("Osc1/", manifest, payloadFor("osc"), Compression::stored, true).writeTo(file);

    zarnet_file::ZipUserUnitFileReader reader(file);
    EXPECT_EQ(reader.read(), ReadErrorFailedToParseUserUnitManifest);

    const auto message = reader.getMessage();
    // The UTF-8 byte count equals strlen only when the text holds no zero byte, e.g. the overlong
    // zero must not turn into a real NUL that cuts the message short.
    EXPECT_EQ(message.getNumBytesAsUTF8(), std::strlen(message.toRawUTF8()));

    // Where the expected text is given, each invalid byte becomes its own replacement character:
    // two for OverlongZero, four for OverlongFourBytes, three for Surrogate.
    if (GetParam().message != nullptr)
        EXPECT_EQ(message, juce::String::fromUTF8(GetParam().message));

    zarnet_data::UserUnitData unit;
    // The full reader gives the same code as the archive reader does alone.
    EXPECT_EQ(zarnet_file::UserUnitFileReader(unit).read(file), ReadErrorFailedToParseUserUnitManifest);
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, ManifestNotInUtf8Test,
    ::testing::Values(
        ManifestBytesCase { "OverlongZero", "\xc0\x80" "abcdefgh", "Wrong target platform. (\xef\xbf\xbd\xef\xbf\xbd" "abcdefgh)" },
        ManifestBytesCase { "OverlongFourBytes", "\xf0\x80\x80\x80" "abc", "Wrong target platform. (\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" "abc)" },
        ManifestBytesCase { "Surrogate", "\xed\xa0\x80", "Wrong target platform. (\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd)" },
        ManifestBytesCase { "ShiftJis", "\x83\x68\x83\x89\x83\x80", nullptr },
        ManifestBytesCase { "Latin1", "Voil\xe0", nullptr }),
    [] (const auto& info) { return std::string(info.param.name); });
}

// Each fuzzer finding must fail, and its reason must have no zero byte inside it.
TEST_F(UnitFileReading, FuzzerFindingsAreRefusedWithWellFormedReasons)
{
    const auto findings = juce::File(PELTO_TEST_FIXTURES_DIR).getChildFile("units/fuzzer-findings")
                              .findChildFiles(juce::File::findFiles, false, "*unit");
    ASSERT_FALSE(findings.isEmpty());

    for (const auto& finding : findings)
    {
        zarnet_file::ZipUserUnitFileReader reader(finding);
        EXPECT_NE(reader.read(), ReadErrorNoError) << finding.getFileName();
        EXPECT_EQ(reader.getMessage().getNumBytesAsUTF8(), std::strlen(reader.getMessage().toRawUTF8())) << finding.getFileName();
    }
}
