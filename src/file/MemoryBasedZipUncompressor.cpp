/*
 * Holds a whole zip archive in memory, reads its central directory into entries at construction
 * and inflates members into a map keyed by entry index. readEntryTable looks for the end record
 * near the end of the archive, and readCentralDirectory parses the records and sets
 * directoryStart. uncompressAll first checks the total declared size, then checks that member
 * spans neither overlap nor reach into the directory, and then inflates each file entry. Each
 * entry gets a ZipInputStream window over its bytes, wrapped in a raw-deflate decoder when
 * compressed, and uncompressEntry checks size and CRC-32. getUncompressedData only returns what
 * uncompressAll stored, so that call must come first.
 */
#include "file/MemoryBasedZipUncompressor.h"

#include "platform/RegularFile.h"

#include <zlib.h>

#include <algorithm>

namespace
{
// Record signatures of the zip format, read as the first four little-endian bytes of each record.
constexpr juce::uint32 localHeaderSignature = 0x04034b50;
constexpr juce::uint32 centralHeaderSignature = 0x02014b50;
constexpr juce::uint32 endRecordSignature = 0x06054b50;

// Fixed parts of each record; name, extra and comment fields of variable length follow them.
constexpr int localHeaderSize = 30;
constexpr int centralHeaderSize = 46;
constexpr int endRecordSize = 22;
// The end record is searched for only within this many trailing bytes; one that starts further
// back is not found and the archive has no entries.
constexpr int endRecordSearchLength = 1024;

constexpr int methodStored = 0;
constexpr int methodDeflated = 8;
// Bit 0 of an entry's general-purpose flags.
constexpr int flagEncrypted = 1;

constexpr int decompressionBufferSize = 32768;
constexpr int readChunkSize = 65536;

// Zip stores all multi-byte fields little-endian; the caller must have four readable bytes at
// data.
juce::uint32 uint32At(const char* data)
{
    return juce::ByteOrder::littleEndianInt(data);
}

int uint16At(const char* data)
{
    return static_cast<int>(juce::ByteOrder::littleEndianShort(data));
}
}

//==============================================================================
MemoryBasedZipUncompressor::ZipInputStream::ZipInputStream(std::unique_ptr<juce::InputStream> fileStream,
                                                           const Entry& entry)
    : input(std::move(fileStream))
{
    // Each failing check below returns before dataStart and length are set.
    if (input == nullptr)
        return;

    char header[localHeaderSize];
    headerStart = entry.localHeaderOffset;

    // The local header must be readable, carry its signature and repeat the directory's
    // compression method at offset 8.
    if (! input->setPosition(entry.localHeaderOffset)
        || input->read(header, localHeaderSize) != localHeaderSize
        || uint32At(header) != localHeaderSignature
        || uint16At(header + 8) != entry.compressionMethod)
        return;

    const auto nameLength = uint16At(header + 26);
    const auto extraLength = uint16At(header + 28);

    // Name length and bytes must match the directory's raw name, so a directory record cannot
    // point at some other member's local header.
    if (nameLength != static_cast<int>(entry.rawName.size()))
        return;

    std::string name(static_cast<size_t>(nameLength), '\0');

    if (input->read(name.data(), nameLength) != nameLength || name != entry.rawName)
        return;

    // Member data follows the local header, name and local extra field; the local extra length can
    // differ from the central one.
    const auto start = entry.localHeaderOffset + localHeaderSize + nameLength + extraLength;

    // A member whose declared compressed size runs past the end of the archive is refused.
    if (start + entry.compressedSize > input->getTotalLength())
        return;

    dataStart = start;
    length = entry.compressedSize;
}

juce::int64 MemoryBasedZipUncompressor::ZipInputStream::getTotalLength()
{
    return length;
}

bool MemoryBasedZipUncompressor::ZipInputStream::isExhausted()
{
    return position >= length;
}

int MemoryBasedZipUncompressor::ZipInputStream::read(void* destBuffer, int maxBytesToRead)
{
    // Clamps to what is left: with length 100, position 90 and a request of 64, 10 bytes are read.
    const auto numToRead = static_cast<int>(juce::jmin(static_cast<juce::int64>(maxBytesToRead), length - position));

    // The input is positioned on every read because setPosition only moves the logical position.
    if (numToRead <= 0 || ! input->setPosition(dataStart + position))
        return 0;

    const auto numRead = input->read(destBuffer, numToRead);

    if (numRead > 0)
        position += numRead;

    // A negative result from the input is reported as 0 bytes.
    return juce::jmax(numRead, 0);
}

juce::int64 MemoryBasedZipUncompressor::ZipInputStream::getPosition()
{
    return position;
}

bool MemoryBasedZipUncompressor::ZipInputStream::setPosition(juce::int64 newPosition)
{
    // Out-of-range positions are clamped into 0 to length instead of being refused.
    position = juce::jlimit(static_cast<juce::int64>(0), length, newPosition);
    return true;
}

//==============================================================================
// Opening a FIFO or a device could wait for ever on the message thread;
// anything but a regular file reads as a missing one.
MemoryBasedZipUncompressor::MemoryBasedZipUncompressor(const juce::File& file)
    : MemoryBasedZipUncompressor(platform::readRegularFile(file, static_cast<size_t>(maxFileSize)).value_or(juce::MemoryBlock()))
{
}

MemoryBasedZipUncompressor::MemoryBasedZipUncompressor(juce::MemoryBlock archiveBytes)
    : archive(std::move(archiveBytes))
{
    // Entries are parsed once here; the archive bytes are kept for the streams made later.
    readEntryTable();
}

MemoryBasedZipUncompressor::~MemoryBasedZipUncompressor() = default;

std::unique_ptr<juce::InputStream> MemoryBasedZipUncompressor::createArchiveStream() const
{
    // The stream reads archive without copying it, so this object must outlive every stream it
    // returns.
    return std::make_unique<juce::MemoryInputStream>(archive, false);
}

void MemoryBasedZipUncompressor::readEntryTable()
{
    const auto input = createArchiveStream();
    const auto fileSize = input->getTotalLength();

    // Too short to hold even an end record.
    if (fileSize < endRecordSize)
        return;

    // A 5000-byte archive searches bytes 3976 to 4999; one shorter than 1024 bytes is searched
    // whole.
    const auto tailLength = static_cast<int>(juce::jmin(fileSize, static_cast<juce::int64>(endRecordSearchLength)));
    const auto tailStart = fileSize - tailLength;
    juce::HeapBlock<char> tail(static_cast<size_t>(tailLength));

    if (! input->setPosition(tailStart) || input->read(tail, tailLength) != tailLength)
        return;

    // Scans backwards from the last offset where a whole end record fits, so the signature nearest
    // the end is taken.
    for (auto offset = tailLength - endRecordSize; offset >= 0; --offset)
    {
        if (uint32At(tail + offset) == endRecordSignature)
        {
            // A bad directory discards the entries read so far, leaving none.
            if (! readCentralDirectory(*input, tailStart + offset, tail + offset))
                entries.clear();

            return;
        }
    }
}

bool MemoryBasedZipUncompressor::readCentralDirectory(juce::InputStream& input,
                                                      juce::int64 endRecordPosition,
                                                      const char* endRecord)
{
    // Entry count sits at offset 10 of the end record, directory size at 12 and directory offset
    // at 16.
    const auto numEntries = uint16At(endRecord + 10);
    const auto directorySize = static_cast<juce::int64>(uint32At(endRecord + 12));
    const auto directoryOffset = static_cast<juce::int64>(uint32At(endRecord + 16));

    // The directory must lie wholly before the end record.
    if (directoryOffset + directorySize > endRecordPosition || directorySize > maxCentralDirectorySize)
        return false;

    // Kept as the upper bound that every member span must stay below.
    directoryStart = directoryOffset;

    juce::MemoryBlock directory;

    // A directory that cannot be read in full fails the whole table.
    if (! input.setPosition(directoryOffset)
        || input.readIntoMemoryBlock(directory, static_cast<ssize_t>(directorySize)) != static_cast<size_t>(directorySize))
        return false;

    const auto* data = static_cast<const char*>(directory.getData());
    const auto size = static_cast<juce::int64>(directory.getSize());
    juce::int64 position = 0;

    // Records vary in length: 46 bytes plus name, extra and comment, so a 9-byte name with no
    // extra or comment takes 55 bytes.
    for (int i = 0; i < numEntries; ++i)
    {
        if (position + centralHeaderSize > size)
            return false;

        const auto* record = data + position;

        if (uint32At(record) != centralHeaderSignature)
            return false;

        const auto nameLength = uint16At(record + 28);
        const auto recordSize = static_cast<juce::int64>(centralHeaderSize) + nameLength
                                + uint16At(record + 30) + uint16At(record + 32);

        if (position + recordSize > size)
            return false;

        Entry entry;
        entry.flags = uint16At(record + 8);
        entry.compressionMethod = uint16At(record + 10);
        entry.crc = uint32At(record + 16);
        entry.compressedSize = static_cast<juce::int64>(uint32At(record + 20));
        entry.uncompressedSize = static_cast<juce::int64>(uint32At(record + 24));
        entry.localHeaderOffset = static_cast<juce::int64>(uint32At(record + 42));
        // The raw bytes serve exact matching against the local header; the decoded name serves
        // lookups by juce::String.
        entry.rawName.assign(record + centralHeaderSize, static_cast<size_t>(nameLength));
        entry.name = juce::String::fromUTF8(record + centralHeaderSize, nameLength);
        entries.push_back(std::move(entry));

        position += recordSize;
    }

    return true;
}

//==============================================================================
int MemoryBasedZipUncompressor::getNumEntries() const noexcept
{
    return static_cast<int>(entries.size());
}

juce::String MemoryBasedZipUncompressor::getEntryName(int index) const
{
    // An index out of range gives an empty name.
    if (index < 0 || index >= getNumEntries())
        return {};

    return entries[static_cast<size_t>(index)].name;
}

std::string MemoryBasedZipUncompressor::getRawEntryName(int index) const
{
    if (index < 0 || index >= getNumEntries())
        return {};

    return entries[static_cast<size_t>(index)].rawName;
}

// With duplicate names the lowest index is returned; -1 when there is no match.
int MemoryBasedZipUncompressor::getIndexOfFileName(const juce::String& name) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name)
            return static_cast<int>(i);

    return -1;
}

int MemoryBasedZipUncompressor::getIndexOfRawFileName(const std::string& rawName) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].rawName == rawName)
            return static_cast<int>(i);

    return -1;
}

juce::MemoryBlock MemoryBasedZipUncompressor::getUncompressedData(const juce::String& name) const
{
    return getUncompressedDataOfEntry(getIndexOfFileName(name));
}

juce::MemoryBlock MemoryBasedZipUncompressor::getUncompressedDataOfEntry(int index) const
{
    // Only entries stored by uncompressEntry are found; directories, failed entries, index -1 and
    // any call before uncompressAll give an empty block.
    const auto found = uncompressedData.find(index);
    return found != uncompressedData.end() ? found->second : juce::MemoryBlock();
}

std::unique_ptr<juce::InputStream> MemoryBasedZipUncompressor::createStreamForEntry(int index)
{
    if (index < 0 || index >= getNumEntries())
        return nullptr;

    const auto& entry = entries[static_cast<size_t>(index)];

    // Encrypted members are not read.
    if ((entry.flags & flagEncrypted) != 0)
        return nullptr;

    // A stored member is its own bytes; sizes that disagree mean a lying directory.
    if (entry.compressionMethod == methodStored && entry.compressedSize != entry.uncompressedSize)
        return nullptr;

    // Only stored and deflated members are read.
    if (entry.compressionMethod != methodStored && entry.compressionMethod != methodDeflated)
        return nullptr;

    auto raw = std::make_unique<ZipInputStream>(createArchiveStream(), entry);

    // openedOk fails when the local header did not match the directory entry.
    if (! raw->openedOk())
        return nullptr;

    if (entry.compressionMethod == methodStored)
        return raw;

    // Zip members are raw deflate with no header; the decoder takes ownership of the raw stream
    // and is given the declared uncompressed size.
    auto inflating = std::make_unique<juce::GZIPDecompressorInputStream>(raw.release(), true,
                                                                        juce::GZIPDecompressorInputStream::deflateFormat,
                                                                        entry.uncompressedSize);
    // The buffered stream owns the decoder, so releasing the returned pointer frees the whole
    // chain.
    return std::make_unique<juce::BufferedInputStream>(inflating.release(), decompressionBufferSize, true);
}

//==============================================================================
juce::Result MemoryBasedZipUncompressor::uncompressAll()
{
    // The declared sizes are summed before anything is inflated; directories are left out.
    juce::int64 totalSize = 0;

    for (const auto& entry : entries)
        if (! entry.isDirectory())
            totalSize += entry.uncompressedSize;

    if (totalSize > maxTotalUncompressedSize)
        return juce::Result::fail("The archive's members are too large to inflate");

    // Spans are checked before any member is inflated, so overlapping archives cost no
    // decompression.
    if (const auto result = checkEntriesLieApart(); result.failed())
        return result;

    // The first failure stops the loop; members inflated earlier stay stored.
    for (int i = 0; i < getNumEntries(); ++i)
    {
        if (entries[static_cast<size_t>(i)].isDirectory())
            continue;

        const auto result = uncompressEntry(i);

        if (result.failed())
            return result;
    }

    return juce::Result::ok();
}

// Entries that share their bytes would make the same data be inflated once
// per entry: thousands of directory records naming one member multiply the
// work of a small file. Zip tools write each member once, before the directory.
juce::Result MemoryBasedZipUncompressor::checkEntriesLieApart() const
{
    std::vector<juce::Range<juce::int64>> spans;

    for (const auto& entry : entries)
    {
        if (entry.isDirectory())
            continue;

        // Opening the window checks each local header and gives the bytes the member occupies.
        const ZipInputStream raw(createArchiveStream(), entry);

        if (! raw.openedOk())
            return juce::Result::fail("Failed to open the zip file for reading");

        spans.push_back(raw.getSpanInFile());
    }

    // After sorting by start, each span must end at or before the next start and at or before the
    // directory: spans 30 to 130 and 120 to 200 fail, since 130 is past 120.
    std::sort(spans.begin(), spans.end(),
              [](const auto& a, const auto& b) { return a.getStart() < b.getStart(); });

    for (size_t i = 0; i < spans.size(); ++i)
    {
        const auto end = spans[i].getEnd();

        if (end > directoryStart || (i + 1 < spans.size() && end > spans[i + 1].getStart()))
            return juce::Result::fail("Members of the archive overlap");
    }

    return juce::Result::ok();
}

juce::Result MemoryBasedZipUncompressor::uncompressEntry(int index)
{
    const auto& entry = entries[static_cast<size_t>(index)];
    auto stream = createStreamForEntry(index);

    if (stream == nullptr)
        return juce::Result::fail("Failed to open the zip file for reading");

    // One byte more than declared shows a member that inflates past its
    // declared size; reading never goes further than that.
    const auto capacity = static_cast<size_t>(entry.uncompressedSize) + 1;
    juce::MemoryBlock data(capacity);
    size_t numRead = 0;

    while (numRead < capacity)
    {
        // Reads at most 64 KiB at a time, and never past capacity.
        const auto wanted = static_cast<int>(juce::jmin(capacity - numRead, static_cast<size_t>(readChunkSize)));
        const auto got = stream->read(static_cast<char*>(data.getData()) + numRead, wanted);

        // Zero or less means end of data or a read error; both are judged by the size check below.
        if (got <= 0)
            break;

        numRead += static_cast<size_t>(got);
    }

    // A member cut short or damaged inside its deflated data inflates to
    // other bytes than were zipped; the directory's size and CRC-32 show it.
    if (numRead != static_cast<size_t>(entry.uncompressedSize))
        return juce::Result::fail("A member inflates to another size than declared");

    // The block is shrunk to the bytes actually read before checksumming.
    data.setSize(numRead);

    // zlib's crc32 starting from 0 over the whole member must equal the directory's value.
    if (crc32(0, static_cast<const Bytef*>(data.getData()), static_cast<uInt>(numRead)) != entry.crc)
        return juce::Result::fail("A member's CRC-32 does not match");

    uncompressedData.emplace(index, std::move(data));
    return juce::Result::ok();
}
