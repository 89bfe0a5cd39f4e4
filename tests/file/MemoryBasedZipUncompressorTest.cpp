/*
 * Runs MemoryBasedZipUncompressor on archives written by UnitArchiveBuilder into a fresh folder
 * per test, and on fixture archives compared entry by entry with juce::ZipFile. Entries keep
 * central directory order, and directories count as entries with no data. Name lookups match bytes
 * exactly and take the first of two duplicates. Out-of-range indices give an empty name, empty
 * data or no stream. Files that are not archives give zero entries, yet uncompressAll still
 * reports success.
 */
#include "file/MemoryBasedZipUncompressor.h"

#include "file/UnitFileFolder.h"
#include "support/UnitArchiveBuilder.h"

using pelto_test::UnitArchiveBuilder;
using Compression = UnitArchiveBuilder::Compression;

class ZipUncompressing : public UnitFileFolder
{
protected:
    // Every call writes to the same archive.zip, so a second call in one test replaces the first
    // archive.
    juce::File write(const UnitArchiveBuilder& builder)
    {
        const auto file = fileNamed("archive.zip");
        builder.writeTo(file);
        return file;
    }

    static std::string textOf(const juce::MemoryBlock& block) { return block.toString().toStdString(); }
};

TEST_F(ZipUncompressing, KeepsTheCentralDirectoryOrderAndSkipsDirectories)
{
    // A 100000-byte deflated member must come back byte for byte.
    const auto big = pelto_test::makeUnitPayload("UOSC", 100000);
    const auto file = write(UnitArchiveBuilder()
                                .addMember("b/second.txt", std::string("stored text"))
                                .addDirectory("a/")
                                .addMember("a/first.bin", big, Compression::deflated)
                                .addMember("empty.txt", std::string(), Compression::deflated));

    MemoryBasedZipUncompressor zip(file);
    ASSERT_EQ(zip.getNumEntries(), 4);
    EXPECT_EQ(zip.getEntryName(0), "b/second.txt");
    EXPECT_EQ(zip.getEntryName(1), "a/");
    EXPECT_EQ(zip.getEntryName(2), "a/first.bin");
    // Index 4 equals the entry count, so it is out of range and gives an empty String.
    EXPECT_EQ(zip.getEntryName(4), juce::String());

    ASSERT_TRUE(zip.uncompressAll().wasOk());
    EXPECT_EQ(textOf(zip.getUncompressedData("b/second.txt")), "stored text");
    EXPECT_EQ(zip.getUncompressedData("a/first.bin"), big);
    EXPECT_TRUE(zip.getUncompressedData("empty.txt").isEmpty());
    // The directory "a/" has an index but no data.
    EXPECT_EQ(zip.getIndexOfFileName("a/"), 1);
    EXPECT_TRUE(zip.getUncompressedData("a/").isEmpty());
}

TEST_F(ZipUncompressing, ComparesNamesExactly)
{
    const auto file = write(UnitArchiveBuilder()
                                .addMember("Unit/manifest.json", std::string("{}"))
                                .addMember("Unit/manifest.json", std::string("second")));

    MemoryBasedZipUncompressor zip(file);
    ASSERT_TRUE(zip.uncompressAll().wasOk());

    // Two members share one name: the lookup returns index 0 and its text "{}", never "second".
    EXPECT_EQ(zip.getIndexOfFileName("Unit/manifest.json"), 0);
    EXPECT_EQ(textOf(zip.getUncompressedData("Unit/manifest.json")), "{}");

    // A change of case, a trailing space, a missing folder prefix and the empty name all miss.
    for (const auto* near : { "unit/manifest.json", "Unit/Manifest.json", "Unit/manifest.json ", "manifest.json", "" })
    {
        EXPECT_EQ(zip.getIndexOfFileName(near), -1) << near;
        EXPECT_TRUE(zip.getUncompressedData(near).isEmpty()) << near;
    }
}

TEST_F(ZipUncompressing, EntryStreamsStayInsideTheirEntry)
{
    const auto file = write(UnitArchiveBuilder()
                                .addMember("one.bin", std::string("0123456789"))
                                .addMember("two.bin", std::string("abcdef")));

    MemoryBasedZipUncompressor zip(file);
    // Both -1 and 2, the entry count, give no stream.
    EXPECT_EQ(zip.createStreamForEntry(-1), nullptr);
    EXPECT_EQ(zip.createStreamForEntry(2), nullptr);

    auto stream = zip.createStreamForEntry(0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->getTotalLength(), 10);

    char buffer[32] = {};
    // From position 7 of the 10-byte member only 3 bytes come back; nothing is read from
    // "two.bin".
    EXPECT_TRUE(stream->setPosition(7));
    EXPECT_EQ(stream->read(buffer, sizeof(buffer)), 3);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_TRUE(stream->isExhausted());

    // A position past the end is clamped to 10, and a negative one to 0.
    stream->setPosition(1000);
    EXPECT_EQ(stream->getPosition(), 10);
    EXPECT_EQ(stream->read(buffer, sizeof(buffer)), 0);

    stream->setPosition(-5);
    EXPECT_EQ(stream->getPosition(), 0);
}

TEST_F(ZipUncompressing, FilesThatAreNoArchiveHaveNoEntries)
{
    const auto text = fileNamed("text.zip");
    ASSERT_TRUE(text.replaceWithText("PK but nothing more"));
    const auto empty = fileNamed("empty.zip");
    pelto_test::writeBytes(empty, {});

    // A text file starting with "PK", a zero-length file and a file that does not exist.
    for (const auto& file : { text, empty, fileNamed("missing.zip") })
    {
        MemoryBasedZipUncompressor zip(file);
        EXPECT_EQ(zip.getNumEntries(), 0) << file.getFileName();
        EXPECT_TRUE(zip.uncompressAll().wasOk()) << file.getFileName();
    }
}

TEST_F(ZipUncompressing, ArchivesOfRealToolsListTheEntriesThatJuceZipFileLists)
{
    const auto archives = juce::File(PELTO_TEST_FIXTURES_DIR).getChildFile("zip-tools")
                              .findChildFiles(juce::File::findFiles, false, "*.wobtalunit");
    // The fixture folder must hold exactly 11 archives, or the test fails before any comparison.
    ASSERT_EQ(archives.size(), 11);

    for (const auto& file : archives)
    {
        juce::ZipFile reference(file);
        MemoryBasedZipUncompressor zip(file);

        // JUCE searches further back for the end record than the last 1024 bytes.
        if (file.getFileName() == "comment-outside-window.wobtalunit")
        {
            // This archive is expected to have zero entries here, so JUCE's count is not compared.
            EXPECT_EQ(zip.getNumEntries(), 0);
            continue;
        }

        ASSERT_EQ(zip.getNumEntries(), reference.getNumEntries()) << file.getFileName();
        ASSERT_TRUE(zip.uncompressAll().wasOk()) << file.getFileName();

        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            const auto* entry = reference.getEntry(i);
            EXPECT_EQ(zip.getEntryName(i), entry->filename) << file.getFileName() << " entry " << i;

            std::unique_ptr<juce::InputStream> stream(reference.createStreamForEntry(i));
            ASSERT_NE(stream, nullptr) << file.getFileName() << " entry " << i;
            juce::MemoryBlock expected;
            stream->readIntoMemoryBlock(expected);
            // Each entry's data must equal what JUCE's own stream reads.
            EXPECT_EQ(zip.getUncompressedDataOfEntry(i), expected) << file.getFileName() << " entry " << i;
        }
    }
}

TEST_F(ZipUncompressing, NamesKeepTheirRawBytes)
{
    // Shift-JIS, as an archiver on a Japanese Windows writes it: not UTF-8.
    const std::string sjis = "Osc1/\x90\xe0\x96\xbe.txt";
    MemoryBasedZipUncompressor zip(juce::File(PELTO_TEST_FIXTURES_DIR).getChildFile("zip-tools/sjis-extra-member.wobtalunit"));
    ASSERT_EQ(zip.getNumEntries(), 3);
    ASSERT_TRUE(zip.uncompressAll().wasOk());

    EXPECT_EQ(zip.getRawEntryName(2), sjis);
    // Index 3 equals the entry count, so both the raw name and the data are empty.
    EXPECT_EQ(zip.getRawEntryName(3), std::string());
    EXPECT_EQ(zip.getIndexOfRawFileName(sjis), 2);
    // A byte sequence that is no member's raw name finds nothing.
    EXPECT_EQ(zip.getIndexOfRawFileName("Osc1/\x10\xd6\xbe.txt"), -1);
    EXPECT_EQ(textOf(zip.getUncompressedDataOfEntry(2)), "notes\n");
    EXPECT_TRUE(zip.getUncompressedDataOfEntry(3).isEmpty());
}
