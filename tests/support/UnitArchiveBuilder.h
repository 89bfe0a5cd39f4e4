#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace pelto_test
{
// One parameter descriptor of an oscillator's manifest.
struct ManifestParam
{
    std::string name;
    int min = 0;
    int max = 100;
    std::string type = "%";
};

// The fields of a unit manifest, written out as the JSON text of "manifest.json".
struct UnitManifest
{
    std::string platform = "vorami-digital";
    std::string module = "osc";
    std::string api = "1.0-0";
    std::string devId = "1";
    std::string prgId = "2";
    std::string version = "1.2-3";
    std::string name = "Test";
    std::vector<ManifestParam> params;

    std::string toJson() const;
};

// Payload bytes: the four magic characters, then size - 4 bytes of a fixed
// pattern (cut short when size is below 4).
juce::MemoryBlock makeUnitPayload(const std::string& magic, size_t size);

// The payload magic of a manifest module name ("osc" gives "UOSC").
std::string getPayloadMagicForModule(const std::string& module);

// Writes zip archives in memory: members stored or deflated, directory
// entries, and the places where each record sits, so that tests can damage
// an archive field by field.
class UnitArchiveBuilder
{
public:
    enum class Compression
    {
        stored,
        deflated
    };

    struct Member
    {
        std::string name;
        juce::MemoryBlock data;
        Compression compression = Compression::stored;
        // Written as the member's deflated bytes instead of deflating data.
        std::optional<juce::MemoryBlock> deflateStream;
        // Further directory records naming this member's local header.
        size_t extraListings = 0;
    };

    // Where the records of a built archive start.
    struct Layout
    {
        std::vector<size_t> localHeaders;
        std::vector<size_t> centralHeaders;
        size_t centralDirectory = 0;
        size_t endRecord = 0;
    };

    UnitArchiveBuilder& addDirectory(const std::string& name);
    UnitArchiveBuilder& addMember(const std::string& name, const juce::MemoryBlock& data,
                                  Compression compression = Compression::stored);
    UnitArchiveBuilder& addMember(const std::string& name, const std::string& text,
                                  Compression compression = Compression::stored);

    // folder + "manifest.json" and folder + "payload.bin", after the folder's
    // own directory entry when withDirectoryEntry is set.
    // A deflated member whose deflated bytes are the stream as given; the
    // directory records the size and CRC-32 of inflated.
    UnitArchiveBuilder& addDeflateStream(const std::string& name, const juce::MemoryBlock& stream,
                                         const juce::MemoryBlock& inflated = {});

    // Lists the last member times more in the directory, each record naming
    // the same local header.
    UnitArchiveBuilder& listLastMemberAgain(size_t times);

    UnitArchiveBuilder& addUnit(const std::string& folder, const UnitManifest& manifest,
                                const juce::MemoryBlock& payload, Compression compression,
                                bool withDirectoryEntry);

    juce::MemoryBlock build(Layout* layout = nullptr) const;

    // Builds the archive and writes it to file, replacing what was there.
    void writeTo(const juce::File& file) const;

private:
    std::vector<Member> members;
};

// A complete, valid unit archive for a manifest, with a payload of the
// module's magic; its payload is payloadSize bytes.
juce::MemoryBlock buildUnitArchive(const UnitManifest& manifest, size_t payloadSize,
                                   UnitArchiveBuilder::Compression compression,
                                   bool withDirectoryEntry);

// A deflate stream of size bytes (at least 5) that inflates to nothing:
// empty stored blocks, the last one final.
juce::MemoryBlock makeEmptyDeflateBlocks(size_t size);

// Little-endian patches of a built archive.
void writeUint16(juce::MemoryBlock& block, size_t offset, juce::uint16 value);
void writeUint32(juce::MemoryBlock& block, size_t offset, juce::uint32 value);

void writeBytes(const juce::File& file, const juce::MemoryBlock& bytes);
}
