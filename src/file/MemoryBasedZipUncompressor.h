#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Reads a zip archive from a file and inflates its members into memory.
// The file is read whole and the entry table with it when the object is
// made; a file that cannot be opened, is no regular file (a FIFO, a device,
// a folder), is larger than any archive this reads, has no end record or a
// damaged central directory gives an empty table. Every entry stream checks
// its local header and stays inside the file, so a lying archive fails to
// open a stream instead of over-reading.
// Names are kept as their raw bytes too: archives made on Windows write them
// in the local code page, which decoding as UTF-8 would change.
class MemoryBasedZipUncompressor
{
public:
    // A unit binary is tens of kilobytes at most; an archive whose members
    // would inflate past this in all is refused before anything is inflated.
    static constexpr juce::int64 maxTotalUncompressedSize = 16 * 1024 * 1024;

    // A unit archive lists a handful of members; a central directory larger
    // than this gives an empty table instead of being read into memory.
    static constexpr juce::int64 maxCentralDirectorySize = 1024 * 1024;

    // Members and directory within the bounds above take well under this;
    // a larger file is not read at all.
    static constexpr juce::int64 maxFileSize = 64 * 1024 * 1024;

    explicit MemoryBasedZipUncompressor(const juce::File& file);

    // The archive as it was read from a file that was opened elsewhere.
    explicit MemoryBasedZipUncompressor(juce::MemoryBlock archiveBytes);
    ~MemoryBasedZipUncompressor();

    // Inflates every entry but directories, in central-directory order, and
    // keeps the bytes by entry. Fails on the first entry that cannot be, or
    // whose bytes differ in size or CRC-32 from what the directory records;
    // and, before inflating anything, when two of these entries share bytes
    // of the file or one reaches into the central directory, so that no
    // byte of the file is inflated twice.
    juce::Result uncompressAll();

    int getNumEntries() const noexcept;

    // The name of an entry decoded as UTF-8, empty for an index outside the table.
    juce::String getEntryName(int index) const;

    // The name's bytes as the archive holds them.
    std::string getRawEntryName(int index) const;

    // The index of the first entry whose name equals name exactly, or -1.
    int getIndexOfFileName(const juce::String& name) const;
    int getIndexOfRawFileName(const std::string& rawName) const;

    // The inflated bytes of the first entry of that name, empty when none was stored.
    juce::MemoryBlock getUncompressedData(const juce::String& name) const;
    juce::MemoryBlock getUncompressedDataOfEntry(int index) const;

    // A stream over the entry's inflated bytes, or null for an index outside
    // the table or an entry that cannot be read. It reads the bytes this
    // object holds, so it must not outlive it.
    std::unique_ptr<juce::InputStream> createStreamForEntry(int index);

    class ZipInputStream;

private:
    struct Entry
    {
        juce::String name;
        std::string rawName;
        juce::uint32 crc = 0;
        juce::int64 compressedSize = 0;
        juce::int64 uncompressedSize = 0;
        int compressionMethod = 0;
        int flags = 0;
        juce::int64 localHeaderOffset = 0;

        bool isDirectory() const { return ! rawName.empty() && rawName.back() == '/'; }
    };

    void readEntryTable();
    bool readCentralDirectory(juce::InputStream& input, juce::int64 endRecordPosition,
                              const char* endRecord);
    std::unique_ptr<juce::InputStream> createArchiveStream() const;
    juce::Result checkEntriesLieApart() const;
    juce::Result uncompressEntry(int index);

    std::vector<Entry> entries;
    juce::MemoryBlock archive;
    juce::int64 directoryStart = 0;
    std::map<int, juce::MemoryBlock> uncompressedData;

    JUCE_DECLARE_NON_COPYABLE(MemoryBasedZipUncompressor)
};

// The raw bytes of one entry: checks and skips the local header, reports the
// compressed size as its length and never reads past it.
class MemoryBasedZipUncompressor::ZipInputStream : public juce::InputStream
{
public:
    ZipInputStream(std::unique_ptr<juce::InputStream> fileStream, const Entry& entry);

    // False when the local header is missing, does not match the entry, or
    // the entry's data would end past the end of the file.
    bool openedOk() const noexcept { return dataStart >= 0; }

    // The bytes of the file the entry takes: its local header and its data.
    juce::Range<juce::int64> getSpanInFile() const noexcept { return { headerStart, dataStart + length }; }

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read(void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition(juce::int64 newPosition) override;

private:
    std::unique_ptr<juce::InputStream> input;
    juce::int64 headerStart = 0;
    juce::int64 dataStart = -1;
    juce::int64 length = 0;
    juce::int64 position = 0;

    JUCE_DECLARE_NON_COPYABLE(ZipInputStream)
};
