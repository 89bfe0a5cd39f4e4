/*
 * Builds zip archives in memory for unit tests and fixtures. Members are queued by the add calls,
 * and build() then writes them in order: each member's local header and bytes, then one central
 * record per listing, then the end record. The Layout it fills gives each record's offset, so
 * tests can patch fields with writeUint16 and writeUint32. Manifest JSON and payload bytes come
 * from UnitManifest::toJson and makeUnitPayload, and buildUnitArchive ties them together into one
 * unit folder.
 */
#include "support/UnitArchiveBuilder.h"

#include <zlib.h>

#include <map>
#include <stdexcept>

namespace pelto_test
{
namespace
{
// A fixed date keeps built archives byte for byte the same.
constexpr juce::uint16 dosTime = 0;
// A DOS date packs years since 1980 in bits 9 and up, the month in bits 5 to 8 and the day in bits
// 0 to 4.
constexpr juce::uint16 dosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;

std::string quoteJson(const std::string& text)
{
    std::string quoted = "\"";

    for (const auto c : text)
    {
        switch (c)
        {
            case '"':  quoted += "\\\""; break;
            case '\\': quoted += "\\\\"; break;
            case '\n': quoted += "\\n"; break;
            case '\t': quoted += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20)
                    quoted += juce::String::formatted("\\u%04x", static_cast<unsigned>(c)).toStdString();
                else
                    quoted += c;
        }
    }

    return quoted + "\"";
}

// Numbers are written bare when they look like one, as real manifests do.
std::string jsonValue(const std::string& text)
{
    // Only plain digits count: "12" is written bare, while "-1", "1.5" and the empty string are
    // quoted.
    const auto isNumber = ! text.empty()
                          && text.find_first_not_of("0123456789") == std::string::npos;
    return isNumber ? text : quoteJson(text);
}

// JUCE's writeShort and writeInt write little-endian, the byte order every zip field uses.
void appendUint16(juce::MemoryOutputStream& out, juce::uint16 value)
{
    out.writeShort(static_cast<short>(value));
}

void appendUint32(juce::MemoryOutputStream& out, juce::uint32 value)
{
    out.writeInt(static_cast<int>(value));
}

juce::MemoryBlock deflate(const juce::MemoryBlock& data)
{
    juce::MemoryOutputStream compressed;
    {
        // Raw window bits give a bare deflate stream with no zlib or gzip header, as zip method 8
        // expects. The compressor only finishes its output when it is destroyed, so the block is
        // read after the inner scope closes.
        juce::GZIPCompressorOutputStream zipper(compressed, 9, juce::GZIPCompressorOutputStream::windowBitsRaw);

        if (! data.isEmpty())
            zipper.write(data.getData(), data.getSize());
    }
    return compressed.getMemoryBlock();
}

// The CRC-32 is taken over the uncompressed bytes, as zip requires; an empty member gets 0.
juce::uint32 crcOf(const juce::MemoryBlock& data)
{
    if (data.isEmpty())
        return 0;

    return static_cast<juce::uint32>(crc32(0, static_cast<const Bytef*>(data.getData()),
                                           static_cast<uInt>(data.getSize())));
}
}

// With the defaults and one parameter named Shape the header ends with "num_param": 1 and a params
// array holding ["Shape", 0, 100, "%"]. When there are no parameters, num_param is 0 and the
// params key is left out.
std::string UnitManifest::toJson() const
{
    std::string json = "{\n  \"header\": {\n";
    json += "    \"platform\": " + quoteJson(platform) + ",\n";
    json += "    \"module\": " + quoteJson(module) + ",\n";
    json += "    \"api\": " + quoteJson(api) + ",\n";
    json += "    \"dev_id\": " + jsonValue(devId) + ",\n";
    json += "    \"prg_id\": " + jsonValue(prgId) + ",\n";
    json += "    \"version\": " + quoteJson(version) + ",\n";
    json += "    \"name\": " + quoteJson(name) + ",\n";
    json += "    \"num_param\": " + std::to_string(params.size());

    if (! params.empty())
    {
        json += ",\n    \"params\": [";

        for (size_t i = 0; i < params.size(); ++i)
        {
            const auto& param = params[i];
            json += (i == 0 ? "\n" : ",\n");
            json += "      [" + quoteJson(param.name) + ", " + std::to_string(param.min) + ", "
                    + std::to_string(param.max) + ", " + quoteJson(param.type) + "]";
        }

        json += "\n    ]";
    }

    return json + "\n  }\n}\n";
}

// With magic "UOSC" and size 6, bytes 0 to 3 are the magic, then byte 4 is (4 * 37 + 11) & 0xFF =
// 159 and byte 5 is 196. With a size below the magic's length, only the first size characters of
// the magic appear.
juce::MemoryBlock makeUnitPayload(const std::string& magic, size_t size)
{
    juce::MemoryBlock payload(size);

    for (size_t i = 0; i < size; ++i)
        payload[i] = i < magic.size() ? magic[i] : static_cast<char>((i * 37 + 11) & 0xFF);

    return payload;
}

// Throws std::invalid_argument for a module outside the five names listed.
std::string getPayloadMagicForModule(const std::string& module)
{
    static const std::map<std::string, std::string> magics {
        { "global", "UGLB" }, { "modfx", "UMOD" }, { "delfx", "UDEL" }, { "revfx", "UREV" }, { "osc", "UOSC" }
    };
    const auto found = magics.find(module);

    if (found == magics.end())
        throw std::invalid_argument("no payload magic for module " + module);

    return found->second;
}

// The name should end with '/': build() marks only such names as directories in the external
// attributes.
UnitArchiveBuilder& UnitArchiveBuilder::addDirectory(const std::string& name)
{
    members.push_back({ name, {}, Compression::stored });
    return *this;
}

UnitArchiveBuilder& UnitArchiveBuilder::addMember(const std::string& name, const juce::MemoryBlock& data,
                                                  Compression compression)
{
    members.push_back({ name, data, compression });
    return *this;
}

UnitArchiveBuilder& UnitArchiveBuilder::addMember(const std::string& name, const std::string& text,
                                                  Compression compression)
{
    return addMember(name, juce::MemoryBlock(text.data(), text.size()), compression);
}

// The member's data is the inflated bytes, so build() takes the CRC and uncompressed size from
// them and the compressed size from the stream. With the default empty inflated the CRC and that
// size are both 0.
UnitArchiveBuilder& UnitArchiveBuilder::addDeflateStream(const std::string& name, const juce::MemoryBlock& stream,
                                                          const juce::MemoryBlock& inflated)
{
    members.push_back({ name, inflated, Compression::deflated, stream });
    return *this;
}

// Throws std::logic_error when nothing has been added; repeated calls add up.
UnitArchiveBuilder& UnitArchiveBuilder::listLastMemberAgain(size_t times)
{
    if (members.empty())
        throw std::logic_error("no member to list again");

    members.back().extraListings += times;
    return *this;
}

UnitArchiveBuilder& UnitArchiveBuilder::addUnit(const std::string& folder, const UnitManifest& manifest,
                                                const juce::MemoryBlock& payload, Compression compression,
                                                bool withDirectoryEntry)
{
    if (withDirectoryEntry)
        addDirectory(folder);

    addMember(folder + "manifest.json", manifest.toJson(), compression);
    return addMember(folder + "payload.bin", payload, compression);
}

// No zip64 records are written: each size, offset, name length and count goes into its 16- or
// 32-bit field as is.
juce::MemoryBlock UnitArchiveBuilder::build(Layout* layout) const
{
    Layout places;
    juce::MemoryOutputStream out;
    juce::MemoryOutputStream directory;

    for (const auto& member : members)
    {
        const auto isDeflated = member.compression == Compression::deflated;
        // A given deflate stream wins; otherwise deflated members are compressed here and stored
        // ones are written as they are.
        const auto stored = member.deflateStream ? *member.deflateStream
                            : isDeflated              ? deflate(member.data)
                                                      : member.data;
        const auto method = static_cast<juce::uint16>(isDeflated ? 8 : 0);
        const auto crc = crcOf(member.data);
        const auto nameLength = static_cast<juce::uint16>(member.name.size());
        const auto localOffset = static_cast<juce::uint32>(out.getPosition());
        places.localHeaders.push_back(localOffset);

        appendUint32(out, 0x04034b50);
        appendUint16(out, 20);
        appendUint16(out, 0);
        appendUint16(out, method);
        appendUint16(out, dosTime);
        appendUint16(out, dosDate);
        appendUint32(out, crc);
        appendUint32(out, static_cast<juce::uint32>(stored.getSize()));
        appendUint32(out, static_cast<juce::uint32>(member.data.getSize()));
        appendUint16(out, nameLength);
        appendUint16(out, 0);
        out.write(member.name.data(), member.name.size());

        if (! stored.isEmpty())
            out.write(stored.getData(), stored.getSize());

        const auto externalAttributes = juce::String(member.name).endsWithChar('/') ? 0x10u : 0u;

        // Runs once for the member and once more for each extra listing; every record names the
        // same local header offset.
        for (size_t listing = 0; listing <= member.extraListings; ++listing)
        {
            // Positions are first taken within the directory stream and are shifted to archive
            // offsets once the directory's start is known.
            places.centralHeaders.push_back(static_cast<size_t>(directory.getPosition()));
            appendUint32(directory, 0x02014b50);
            appendUint16(directory, 20);
            appendUint16(directory, 20);
            appendUint16(directory, 0);
            appendUint16(directory, method);
            appendUint16(directory, dosTime);
            appendUint16(directory, dosDate);
            appendUint32(directory, crc);
            appendUint32(directory, static_cast<juce::uint32>(stored.getSize()));
            appendUint32(directory, static_cast<juce::uint32>(member.data.getSize()));
            appendUint16(directory, nameLength);
            appendUint16(directory, 0);
            appendUint16(directory, 0);
            appendUint16(directory, 0);
            appendUint16(directory, 0);
            appendUint32(directory, externalAttributes);
            appendUint32(directory, localOffset);
            directory.write(member.name.data(), member.name.size());
        }
    }

    places.centralDirectory = static_cast<size_t>(out.getPosition());

    // For example, when the member data ends at 300, a record at directory position 46 sits at 346
    // in the archive.
    for (auto& offset : places.centralHeaders)
        offset += places.centralDirectory;

    if (directory.getDataSize() > 0)
        out.write(directory.getData(), directory.getDataSize());
    places.endRecord = static_cast<size_t>(out.getPosition());

    appendUint32(out, 0x06054b50);
    appendUint16(out, 0);
    appendUint16(out, 0);
    // The entry counts are the number of central records, extra listings included: two members,
    // one of them listed twice more, give 4.
    appendUint16(out, static_cast<juce::uint16>(places.centralHeaders.size()));
    appendUint16(out, static_cast<juce::uint16>(places.centralHeaders.size()));
    appendUint32(out, static_cast<juce::uint32>(directory.getDataSize()));
    appendUint32(out, static_cast<juce::uint32>(places.centralDirectory));
    appendUint16(out, 0);

    // The layout is copied out only when a pointer is given.
    if (layout != nullptr)
        *layout = places;

    return out.getMemoryBlock();
}

void UnitArchiveBuilder::writeTo(const juce::File& file) const
{
    writeBytes(file, build());
}

juce::MemoryBlock buildUnitArchive(const UnitManifest& manifest, size_t payloadSize,
                                   UnitArchiveBuilder::Compression compression, bool withDirectoryEntry)
{
    // The unit folder is the manifest name plus '/', so a manifest named Test gives
    // Test/manifest.json and Test/payload.bin. An unknown module throws from
    // getPayloadMagicForModule.
    return UnitArchiveBuilder()
        .addUnit(manifest.name + "/", manifest,
                 makeUnitPayload(getPayloadMagicForModule(manifest.module), payloadSize),
                 compression, withDirectoryEntry)
        .build();
}

juce::MemoryBlock makeEmptyDeflateBlocks(size_t size)
{
    // Each 5-byte block is a stored-block header byte with the final bit clear, then LEN 0 and its
    // complement NLEN 0xFFFF.
    constexpr char emptyBlock[] = { 0x00, 0x00, 0x00, static_cast<char>(0xFF), static_cast<char>(0xFF) };
    // The size is rounded down to whole blocks, with at least one: size 12 gives 2 blocks (10
    // bytes), size 3 gives 1 block (5 bytes).
    const auto count = juce::jmax(static_cast<size_t>(1), size / sizeof(emptyBlock));
    juce::MemoryBlock stream;

    for (size_t i = 0; i < count; ++i)
        stream.append(emptyBlock, sizeof(emptyBlock));

    // Setting the last block's header byte to 1 sets its final bit, which ends the stream.
    stream[stream.getSize() - sizeof(emptyBlock)] = 0x01;
    return stream;
}

// The offset must leave room for the field (2 bytes here, 4 in writeUint32); the block's
// operator[] does no bounds check.
void writeUint16(juce::MemoryBlock& block, size_t offset, juce::uint16 value)
{
    block[offset] = static_cast<char>(value & 0xFF);
    block[offset + 1] = static_cast<char>(value >> 8);
}

void writeUint32(juce::MemoryBlock& block, size_t offset, juce::uint32 value)
{
    writeUint16(block, offset, static_cast<juce::uint16>(value & 0xFFFF));
    writeUint16(block, offset + 2, static_cast<juce::uint16>(value >> 16));
}

// Throws std::runtime_error when the file cannot be opened or written.
void writeBytes(const juce::File& file, const juce::MemoryBlock& bytes)
{
    // replaceWithData would delete the file for empty data.
    file.deleteFile();
    // Opening after the delete makes the stream start from an empty file instead of appending, and
    // an empty block still leaves an empty file.
    juce::FileOutputStream out(file);

    if (out.failedToOpen() || (! bytes.isEmpty() && ! out.write(bytes.getData(), bytes.getSize())))
        throw std::runtime_error("cannot write " + file.getFullPathName().toStdString());
}
}
