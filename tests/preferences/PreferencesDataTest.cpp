/*
 * Tests PreferencesData, the store that reads PreferencesData.xml from an application-data folder,
 * answers typed getters with the caller's defaults, and writes the document on save() or when the
 * singleton is deleted. Each fixture test points the store at a fresh TestFolder in SetUp, and
 * TearDown checks that any file left behind reads back. The tests cover the parsing of values and
 * keys, ranges brought into bounds, and unknown content kept in order. They also cover documents
 * refused whole and set aside as .bad, encodings, bounds on size and depth, and links or special
 * files standing in the file's place. A last test makes a save on a nearly full disk, which must
 * leave the old file.
 */
#include "preferences/PreferencesData.h"
#include "support/PreferencesRoundTrip.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace
{
using zarnet_preferences::PreferencesData;

// Every test works in its own folder, under the build's test output folder
// (or the system's temporary folder), that stands for the user's
// application-data folder: never in the real home folder.
class PreferencesDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is set before any store is made, so every PreferencesData created in the test
        // reads and writes under home.
        testFolder = std::make_unique<pelto_test::TestFolder> ("preferences");
        home = testFolder->getFile();
        ASSERT_TRUE (home.isDirectory());
        PreferencesData::setUserApplicationDataDirectory (home);
    }

    // Whatever a test leaves in the file was written by the program (a
    // store saves when it goes), and the next start must read it.
    void TearDown() override
    {
        // Deleting the singleton saves it, so this runs before the folder goes and before the
        // check below reads what was written; with no instance, nullptr is deleted and nothing
        // happens.
        delete PreferencesData::getInstanceWithoutCreating();
        // Reset to an empty File so that nothing after this test reaches a folder that is removed
        // just below.
        PreferencesData::setUserApplicationDataDirectory ({});

        if (file().existsAsFile())
            EXPECT_TRUE (isReadAtTheNextStart (file())) << file().loadFileAsString();

        testFolder.reset();
    }

    // readFile gives nullptr for a document it refuses, so true means a fresh start would keep the
    // file's settings.
    static bool isReadAtTheNextStart (const juce::File& written) { return PreferencesData::readFile (written) != nullptr; }

    juce::File file() const
    {
        // The path under home where the tests expect the program's file; getPreferencesFolder and
        // getPreferencesFile must match it.
        return home.getChildFile ("ZOLN/Vorami Pelto Digital Vazuzeded/PreferencesData.xml");
    }

    void writeFile (const juce::String& content) const
    {
        file().getParentDirectory().createDirectory();
        ASSERT_TRUE (file().replaceWithText (content));
    }

    // A fresh store, not the singleton, reading the file as it stands at the time of the call.
    static std::unique_ptr<PreferencesData> load() { return std::make_unique<PreferencesData>(); }

    std::unique_ptr<pelto_test::TestFolder> testFolder;
    juce::File home;
};

TEST_F (PreferencesDataTest, FileLivesInTheMakersFolderWhichIsCreatedWhenMissing)
{
    // Asking for the folder creates it when it is missing, as the isDirectory check below shows.
    const auto folder = PreferencesData::getPreferencesFolder();

    EXPECT_EQ (folder, file().getParentDirectory());
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (PreferencesData::getPreferencesFile(), file());
}

TEST_F (PreferencesDataTest, ValuesSurviveASaveAndAReload)
{
    {
        auto prefs = load();
        prefs->setBool ("MidiPortAutoScan", false);
        prefs->setInt ("ListHeight", 35);
        prefs->setInt ("MainWindowPositionX", -12);
        // Markup characters, quotes and a letter outside ASCII check that the value is escaped on
        // save and unescaped on read.
        prefs->setString ("MidiInPort", juce::String::fromUTF8 ("Pelto <In> & \"1\" \xc3\xa4"));
        EXPECT_TRUE (prefs->save());
    }

    auto prefs = load();
    EXPECT_FALSE (prefs->getBool ("MidiPortAutoScan", true));
    EXPECT_EQ (prefs->getInt ("ListHeight", 0), 35);
    EXPECT_EQ (prefs->getInt ("MainWindowPositionX", 0), -12);
    EXPECT_EQ (prefs->getString ("MidiInPort", {}), juce::String::fromUTF8 ("Pelto <In> & \"1\" \xc3\xa4"));
}

TEST_F (PreferencesDataTest, SavedFileHasTheDocumentFormatAndKeysInOrderOfCreation)
{
    auto prefs = load();
    // Each IfAbsent setter appends a new element for a missing key, so the document order below
    // follows the order of these calls.
    prefs->setBoolIfAbsent ("MidiPortAutoScan", true);
    prefs->setStringIfAbsent ("MidiInPort", {});
    prefs->setIntIfAbsent ("ListHeight", 25);
    ASSERT_TRUE (prefs->save());

    const auto text = file().loadFileAsString();
    // The declaration and the root tag are each followed by a CRLF line end.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n<PreferencesData>\r\n"));

    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    ASSERT_EQ (root->getNumChildElements(), 3);
    EXPECT_EQ (root->getChildElement (0)->getTagName(), "MidiPortAutoScan");
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("Value"), "1");
    EXPECT_EQ (root->getChildElement (1)->getTagName(), "MidiInPort");
    // An empty string is still stored as its own element, with an empty Value attribute.
    EXPECT_EQ (root->getChildElement (1)->getStringAttribute ("Value"), "");
    EXPECT_EQ (root->getChildElement (2)->getTagName(), "ListHeight");
    EXPECT_EQ (root->getChildElement (2)->getStringAttribute ("Value"), "25");
}

TEST_F (PreferencesDataTest, UnknownElementsAndAForeignRootNameAreWrittenBack)
{
    // A foreign root name, an unknown element with extra attributes and a child, and a known key:
    // the save may change only ListHeight's value and must append AutoReceive at the end.
    writeFile ("<Settings><Future Value=\"x\" Other=\"y\"><Inner/></Future><ListHeight Value=\"20\"/></Settings>");

    auto prefs = load();
    prefs->setInt ("ListHeight", 30);
    prefs->setBool ("AutoReceive", true);
    ASSERT_TRUE (prefs->save());

    const auto root = juce::parseXML (file());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Settings");
    ASSERT_EQ (root->getNumChildElements(), 3);
    const auto* future = root->getChildElement (0);
    EXPECT_EQ (future->getTagName(), "Future");
    EXPECT_EQ (future->getStringAttribute ("Other"), "y");
    EXPECT_NE (future->getChildByName ("Inner"), nullptr);
    // Index 1 is the original ListHeight element, updated in place rather than added again.
    EXPECT_EQ (root->getChildElement (1)->getStringAttribute ("Value"), "30");
    EXPECT_EQ (root->getChildElement (2)->getTagName(), "AutoReceive");
}

TEST_F (PreferencesDataTest, KeysAreComparedWithoutCaseAndTheFirstMatchWins)
{
    // Two elements differ only in case; the first one in document order is the one read and the
    // one written.
    writeFile ("<PreferencesData><listheight Value=\"30\"/><ListHeight Value=\"40\"/></PreferencesData>");

    auto prefs = load();
    EXPECT_EQ (prefs->getInt ("ListHeight", 0), 30);

    prefs->setInt ("LISTHEIGHT", 35);
    ASSERT_TRUE (prefs->save());

    const auto root = juce::parseXML (file());
    ASSERT_NE (root, nullptr);
    // The element keeps its original spelling even when a setter names it in another case.
    EXPECT_EQ (root->getChildElement (0)->getTagName(), "listheight");
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("Value"), "35");
    EXPECT_EQ (root->getChildElement (1)->getStringAttribute ("Value"), "40");
}

struct ValueCase
{
    const char* value;
    bool asBool;
    int asInt;
};

class PreferencesValueTest : public PreferencesDataTest, public ::testing::WithParamInterface<ValueCase>
{
};

TEST_P (PreferencesValueTest, ReadsBooleansByTheirFirstCharacterAndIntegersAsAtoi)
{
    const auto& c = GetParam();
    writeFile (juce::String ("<PreferencesData><Key Value=\"") + c.value + "\"/></PreferencesData>");

    auto prefs = load();

    EXPECT_EQ (prefs->getBool ("Key", ! c.asBool), c.asBool);
    EXPECT_EQ (prefs->getInt ("Key", -99), c.asInt);
    // The raw attribute text is returned unchanged, whatever the typed readings make of it.
    EXPECT_EQ (prefs->getString ("Key", "default"), juce::String (c.value));
}

// From the cases: a boolean is true when its text starts with 1, y or t in either case, and a
// leading space does not stop " True" from reading true; anything else is false, such as "on" or
// "". An integer reads like atoi: leading digits after spaces and one sign, with "- 5" giving 0.
// Values beyond the range of int are held at its limits, so "99999999999" gives 2147483647.
INSTANTIATE_TEST_SUITE_P (Values, PreferencesValueTest,
                          ::testing::Values (ValueCase { "1", true, 1 },
                                             ValueCase { "yes", true, 0 },
                                             ValueCase { "Y", true, 0 },
                                             ValueCase { " True", true, 0 },
                                             ValueCase { "t", true, 0 },
                                             ValueCase { "no", false, 0 },
                                             ValueCase { "0", false, 0 },
                                             ValueCase { "on", false, 0 },
                                             ValueCase { "", false, 0 },
                                             ValueCase { "30px", false, 30 },
                                             ValueCase { "  -7", false, -7 },
                                             ValueCase { "+12", false, 12 },
                                             ValueCase { "- 5", false, 0 },
                                             ValueCase { "abc", false, 0 },
                                             ValueCase { "99999999999", false, 2147483647 },
                                             ValueCase { "-99999999999", false, -2147483647 - 1 }));

TEST_F (PreferencesDataTest, MissingKeyOrValueGivesTheCallersDefault)
{
    // The lower-case value attribute does not count, so this entry reads as missing just like an
    // absent key.
    writeFile ("<PreferencesData><NoValue value=\"1\"/></PreferencesData>");

    auto prefs = load();

    for (const auto* key : { "Absent", "NoValue" })
    {
        // Asking with true and then with false shows that the default itself comes back, not a
        // fixed value.
        EXPECT_TRUE (prefs->getBool (key, true)) << key;
        EXPECT_FALSE (prefs->getBool (key, false)) << key;
        EXPECT_EQ (prefs->getInt (key, -1), -1) << key;
        EXPECT_EQ (prefs->getString (key, "fallback"), "fallback") << key;
    }
}

TEST_F (PreferencesDataTest, SettersForAbsentKeysLeaveExistingValuesAlone)
{
    // An empty Value still counts as present, so setStringIfAbsent leaves it empty.
    writeFile ("<PreferencesData><MidiInPort Value=\"\"/><ListHeight Value=\"40\"/></PreferencesData>");

    auto prefs = load();
    prefs->setStringIfAbsent ("MidiInPort", "Port 1");
    prefs->setIntIfAbsent ("ListHeight", 25);
    prefs->setBoolIfAbsent ("AutoReceive", true);

    EXPECT_EQ (prefs->getString ("MidiInPort", "fallback"), "");
    EXPECT_EQ (prefs->getInt ("ListHeight", 0), 40);
    EXPECT_TRUE (prefs->getBool ("AutoReceive", false));
}

// An entry without its value reads as missing, so the start-up defaults
// fill it in, in the entry that is there.
TEST_F (PreferencesDataTest, SettersForAbsentKeysFillInAnEntryWithoutValue)
{
    // Three entries without a Value attribute: a bare element, one with only a lower-case value
    // attribute, and one with another attribute and an end tag.
    writeFile ("<PreferencesData><ListHeight/><NoValue value=\"1\"/><MidiInPort Other=\"x\"></MidiInPort></PreferencesData>");

    auto prefs = load();
    // The bare entry reads as missing, so the caller's 0 comes back.
    EXPECT_EQ (prefs->getInt ("ListHeight", 0), 0);

    prefs->setIntIfAbsent ("ListHeight", 25);
    prefs->setBoolIfAbsent ("NoValue", true);
    prefs->setStringIfAbsent ("MidiInPort", "Port 1");
    ASSERT_TRUE (prefs->save());

    const auto root = juce::parseXML (file());
    ASSERT_NE (root, nullptr);
    ASSERT_EQ (root->getNumChildElements(), 3);
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("Value", "missing"), "25");
    EXPECT_EQ (root->getChildElement (1)->getStringAttribute ("Value", "missing"), "1");
    // The lower-case attribute is kept beside the new Value, and so is Other on the third entry.
    EXPECT_EQ (root->getChildElement (1)->getStringAttribute ("value"), "1");
    EXPECT_EQ (root->getChildElement (2)->getStringAttribute ("Value", "missing"), "Port 1");
    EXPECT_EQ (root->getChildElement (2)->getStringAttribute ("Other"), "x");
}

TEST_F (PreferencesDataTest, SettersChangeOnlyMemoryUntilSaved)
{
    auto prefs = load();
    prefs->setInt ("ListHeight", 30);

    // No file appears before save(), not even while the store is still alive.
    EXPECT_FALSE (file().exists());
}

class BrokenPreferencesFileTest : public PreferencesDataTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P (BrokenPreferencesFileTest, StartsEmptyAndIsReplacedOnTheNextSave)
{
    // Each content is refused: empty, not XML, elements left open, and bytes that are not text.
    writeFile (GetParam());

    auto prefs = load();
    EXPECT_EQ (prefs->getInt ("ListHeight", -1), -1);

    prefs->setInt ("ListHeight", 25);
    ASSERT_TRUE (prefs->save());

    const auto root = juce::parseXML (file());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "PreferencesData");
    // The broken content is not merged: the new document has the standard root and only the one
    // entry just set.
    EXPECT_EQ (root->getNumChildElements(), 1);
}

INSTANTIATE_TEST_SUITE_P (Contents, BrokenPreferencesFileTest,
                          ::testing::Values ("", "not xml at all", "<PreferencesData><ListHeight Value=\"30\">",
                                             "\x01\x02\xff\xfe"));

TEST_F (PreferencesDataTest, MissingFileStartsEmpty)
{
    auto prefs = load();

    EXPECT_EQ (prefs->getString ("MidiInPort", "fallback"), "fallback");
}

TEST_F (PreferencesDataTest, SaveReportsAFolderThatCannotBeWritten)
{
    // A plain file where the maker's folder should be.
    ASSERT_TRUE (home.getChildFile ("ZOLN").replaceWithText ("in the way"));

    auto prefs = load();
    prefs->setInt ("ListHeight", 30);

    EXPECT_FALSE (prefs->save());
}

TEST_F (PreferencesDataTest, SingletonLoadsOnFirstUseAndSavesWhenDeleted)
{
    writeFile ("<PreferencesData><ListHeight Value=\"30\"/></PreferencesData>");

    // The store is made on the first call, and later calls return the same pointer.
    auto* prefs = PreferencesData::getInstance();
    EXPECT_EQ (prefs, PreferencesData::getInstance());
    EXPECT_EQ (prefs->getInt ("ListHeight", 0), 30);

    prefs->setInt ("ListHeight", 40);
    // Deleting the singleton saves it, after which getInstanceWithoutCreating gives nullptr.
    delete prefs;

    EXPECT_EQ (PreferencesData::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (load()->getInt ("ListHeight", 0), 40);
}

TEST_F (PreferencesDataTest, DeletionWritesTheFileAlsoWhenNothingChanged)
{
    delete PreferencesData::getInstance();
    EXPECT_TRUE (file().existsAsFile()) << "written although there was no file and nothing was set";

    writeFile ("<PreferencesData><ListHeight Value=\"30\"/></PreferencesData>");
    // The new instance reads the file just written by hand, and deleting it writes the document
    // back in the program's form with the value unchanged.
    PreferencesData::getInstance()->getInt ("ListHeight", 0);
    delete PreferencesData::getInstance();

    const auto text = file().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_EQ (load()->getInt ("ListHeight", 0), 30);
}

// Builds depth nested <a> elements, all opened and then all closed: nestedElements(2) is
// "<a><a></a></a>". Each level takes 7 bytes, 3 to open and 4 to close, which is what the
// preallocation counts, with 64 bytes to spare.
juce::String nestedElements (int depth)
{
    juce::String text;
    text.preallocateBytes (static_cast<size_t> (depth) * 7 + 64);

    for (int level = 0; level < depth; ++level)
        text << "<a>";

    for (int level = 0; level < depth; ++level)
        text << "</a>";

    return text;
}

struct RefusedFile
{
    const char* name;
    std::function<juce::String()> content;
};

void PrintTo (const RefusedFile& file, std::ostream* os)
{
    *os << file.name;
}

class RefusedPreferencesFileTest : public PreferencesDataTest, public ::testing::WithParamInterface<RefusedFile>
{
};

// Too deep, not well-formed or too large: each is refused whole.
TEST_P (RefusedPreferencesFileTest, StartsFromDefaults)
{
    // The refused content follows a valid ListHeight, so reading -1 shows that the whole file was
    // dropped, not just the bad part.
    writeFile ("<PreferencesData><ListHeight Value=\"30\"/>" + GetParam().content() + "</PreferencesData>");

    auto prefs = load();

    EXPECT_EQ (prefs->getInt ("ListHeight", -1), -1);
}

// Counting the root, seventeen levels are refused here, while the next test reads sixteen. The
// 9000-level case takes 63000 bytes, within the size bound, so depth alone must refuse it. End
// tags or a self-closing mark hidden in a processing instruction, a comment or an entity name must
// not mislead the depth count. The 70000-byte flat value exceeds the size bound.
INSTANTIATE_TEST_SUITE_P (Contents, RefusedPreferencesFileTest,
                          ::testing::Values (RefusedFile { "ThirtyThousandLevels", [] { return nestedElements (30000); } },
                                             RefusedFile { "DeepWithinTheSizeBound", [] { return nestedElements (9000); } },
                                             RefusedFile { "SeventeenLevels", [] { return nestedElements (16); } },
                                             RefusedFile { "EndTagsHiddenInAProcessingInstruction",
                                                           [] { return "<?x " + juce::String::repeatedString ("</a>", 40) + "?>" + nestedElements (40); } },
                                             RefusedFile { "SelfClosingHiddenInAComment",
                                                           [] { return juce::String::repeatedString ("<a <!-- /> -->>", 40) + juce::String::repeatedString ("</a>", 40); } },
                                             RefusedFile { "EndTagsHiddenInAnEntityName",
                                                           [] { return "<a v=\"&x\";>" + juce::String::repeatedString ("</a>", 40) + "\">" + nestedElements (40) + "</a>"; } },
                                             RefusedFile { "LargeButFlat", [] { return "<Padding Value=\"" + juce::String::repeatedString ("x", 70000) + "\"/>"; } }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PreferencesDataTest, NestingIsCountedByElementsOnly)
{
    // Sixteen levels with the root, and markup-like text that opens none.
    writeFile ("<?xml version=\"1.0\"?><!-- <a><a><a> --><PreferencesData><ListHeight Value=\"30\" Note=\"&lt;a>\"/>"
               + nestedElements (15) + "<![CDATA[<a><a>]]><Empty/></PreferencesData>");

    EXPECT_EQ (load()->getInt ("ListHeight", -1), 30);
}

TEST_F (PreferencesDataTest, AFifoInPlaceOfTheFileDoesNotBlockStartUp)
{
    file().getParentDirectory().createDirectory();
    // A FIFO with no writer blocks a plain open for reading, so the load runs on another thread
    // where the test can notice a hang.
    ASSERT_EQ (::mkfifo (file().getFullPathName().toRawUTF8(), 0600), 0);

    auto loading = std::async (std::launch::async, [] { return load()->getInt ("ListHeight", -1); });

    if (loading.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
    {
        // Lets the waiting open return, so that the test ends.
        const auto writer = ::open (file().getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        ::close (writer);
        FAIL() << "loading waited for a writer of the FIFO";
    }

    // The FIFO is not read as a document, so the caller's default comes back.
    EXPECT_EQ (loading.get(), -1);
}

struct RangedValue
{
    std::string key;
    const char* stored;
    int read;
};

void PrintTo (const RangedValue& value, std::ostream* os)
{
    *os << value.key << "=\"" << value.stored << "\"";
}

class PreferencesRangeTest : public PreferencesDataTest, public ::testing::WithParamInterface<RangedValue>
{
};

TEST_P (PreferencesRangeTest, ValuesAreBroughtIntoTheRangeTheirUseAllows)
{
    const auto& c = GetParam();
    const juce::String key (c.key);
    // Each case stores a value for one of the bounded keys; some values lie outside the range that
    // key allows, and others lie between its steps.
    writeFile ("<PreferencesData><" + key + " Value=\"" + c.stored + "\"/></PreferencesData>");

    {
        auto prefs = load();
        EXPECT_EQ (prefs->getInt (key, -99), c.read);
    }

    EXPECT_EQ (load()->getInt (key, -99), c.read) << "and so written back";
}

// From the cases: ListHeight is held between 20 and 40 and goes to the nearest step of five, so 27
// becomes 25 and 33 becomes 35. Window positions and the width are held within -32768 to 32767,
// and the height is at least 0.
INSTANTIATE_TEST_SUITE_P (Values, PreferencesRangeTest,
                          ::testing::Values (RangedValue { "ListHeight", "134217728", 40 },
                                             RangedValue { "ListHeight", "2147483647", 40 },
                                             RangedValue { "ListHeight", "-2147483648", 20 },
                                             RangedValue { "ListHeight", "0", 20 },
                                             RangedValue { "ListHeight", "27", 25 },
                                             RangedValue { "ListHeight", "33", 35 },
                                             RangedValue { "ListHeight", "35", 35 },
                                             RangedValue { "MainWindowPositionX", "2147483647", 32767 },
                                             RangedValue { "MainWindowPositionX", "-2147483648", -32768 },
                                             RangedValue { "MainWindowPositionX", "-300", -300 },
                                             RangedValue { "MainWindowPositionY", "99999999999", 32767 },
                                             RangedValue { "MainWindowPositionY", "3000", 3000 },
                                             RangedValue { "MainWindowWidth", "2147483647", 32767 },
                                             RangedValue { "MainWindowHeight", "-5", 0 },
                                             RangedValue { "MainWindowHeight", "600", 600 }),
                          [] (const auto& info) { return info.param.key + std::to_string (info.index); });

TEST_F (PreferencesDataTest, MissingRangedKeysStayMissing)
{
    auto prefs = load();

    // A key with no stored value is not brought into range: 0 is below ListHeight's 20, yet it
    // comes back as given.
    EXPECT_EQ (prefs->getInt ("ListHeight", 0), 0);
    EXPECT_EQ (prefs->getInt ("MainWindowPositionX", -1), -1);
}

// The bytes of an ASCII text in UTF-16, after its byte-order mark.
std::string asUtf16 (const std::string& text, bool bigEndian)
{
    // The mark is FE FF for big-endian and FF FE for little-endian, and each ASCII byte then gets
    // a zero byte before or after it, so "ab" in little-endian becomes FF FE, a, 0, b, 0.
    std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";

    for (const auto c : text)
        bytes += bigEndian ? std::string { '\0', c } : std::string { c, '\0' };

    return bytes;
}

struct DocumentBytes
{
    const char* name;
    std::string bytes;
};

void PrintTo (const DocumentBytes& document, std::ostream* os)
{
    *os << document.name;
}

class RefusedDocumentTest : public PreferencesDataTest, public ::testing::WithParamInterface<DocumentBytes>
{
};

TEST_P (RefusedDocumentTest, StartsFromDefaults)
{
    file().getParentDirectory().createDirectory();
    // Raw bytes are written, not text, so encodings and invalid sequences reach the reader exactly
    // as given.
    ASSERT_TRUE (file().replaceWithData (GetParam().bytes.data(), GetParam().bytes.size()));

    EXPECT_EQ (load()->getInt ("ListHeight", -1), -1);
}

std::string referenceIn (const std::string& value)
{
    return "<PreferencesData><ListHeight Value=\"30\"/><MidiInPort Value=\"" + value + "\"/></PreferencesData>";
}

// A document type that declares an entity, which is then used in ListHeight's value.
const std::string selfReferringEntity =
    "<?xml version=\"1.0\"?><!DOCTYPE PreferencesData [<!ENTITY a \"&&a;\">]>"
    "<PreferencesData><ListHeight Value=\"&a;\"/></PreferencesData>";
// Two references to an entity of four elements each, kept shallow, so that only the document type
// can be the reason for refusing it.
const std::string entityOfElements =
    "<!DOCTYPE PreferencesData [<!ENTITY e \"<a/><a/><a/><a/>\">]>"
    "<PreferencesData><ListHeight Value=\"30\"/>&e;&e;</PreferencesData>";

// Each document holds a readable ListHeight, so -1 shows it was refused whole. The cases cover a
// document type in UTF-8, after a byte-order mark and in UTF-16, and a root end tag that closes a
// child. They also cover bytes that do not decode, lone surrogates in UTF-16 with or without a
// mark, an encoding the reader does not take, and character references to code points that XML
// excludes. In the surrogate cases, substr(2) drops the second byte-order mark so that the pieces
// join into one document.
INSTANTIATE_TEST_SUITE_P (Documents, RefusedDocumentTest,
                          ::testing::Values (DocumentBytes { "SelfReferringEntity", selfReferringEntity },
                                             DocumentBytes { "EntityThatExpandsIntoElements", entityOfElements },
                                             DocumentBytes { "DocumentTypeAfterAByteOrderMark", "\xef\xbb\xbf" + entityOfElements },
                                             DocumentBytes { "DocumentTypeInUtf16", asUtf16 (entityOfElements, false) },
                                             DocumentBytes { "DeepInUtf16",
                                                               asUtf16 ("<PreferencesData><ListHeight Value=\"30\"/>"
                                                                        + nestedElements (40).toStdString() + "</PreferencesData>", true) },
                                             DocumentBytes { "EndTagOfTheRootClosingAChild",
                                                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PreferencesData><AutoReceive Value=\"0\"/>"
                                                               "<ListHeight Value=\"30\"></PreferencesData>\r\n" },
                                             DocumentBytes { "EndTagsBeforeTheRoot",
                                                               juce::String::repeatedString ("</a>", 40).toStdString()
                                                                   + "<PreferencesData><ListHeight Value=\"30\"/></PreferencesData>" },
                                             DocumentBytes { "CharacterReferenceCutOffAtTheEnd",
                                                               "<PreferencesData><ListHeight Value=\"30\"/>&#x" },
                                             DocumentBytes { "ByteOrderMarkOnly", "\xef\xbb\xbf" },
                                             DocumentBytes { "InvalidUtf8", "\x3c\xc0\xb8" },
                                             DocumentBytes { "InvalidUtf8InAValue",
                                                               "<PreferencesData><ListHeight Value=\"30\"/><MidiInPort Value=\"\xe4\"/></PreferencesData>" },
                                             DocumentBytes { "LoneSurrogateInUtf16",
                                                               asUtf16 ("<PreferencesData><ListHeight Value=\"30\"/><MidiInPort Value=\"a", false)
                                                                   + std::string ("\x00\xd8", 2)
                                                                   + asUtf16 ("b\"/></PreferencesData>", false).substr (2) },
                                             DocumentBytes { "LoneLowSurrogateInUtf16",
                                                               asUtf16 ("<PreferencesData><ListHeight Value=\"30\"/><MidiInPort Value=\"a", true)
                                                                   + std::string ("\xdc\x00", 2)
                                                                   + asUtf16 ("b\"/></PreferencesData>", true).substr (2) },
                                             // Expat takes these for UTF-16 by the zero byte alone.
                                             DocumentBytes { "LoneSurrogateInUtf16WithoutByteOrderMark",
                                                               asUtf16 ("\n<PreferencesData><ListHeight Value=\"35\"/><LastSavedFolder Value=\"", false).substr (2)
                                                                   + std::string ("\x00\xd8", 2)
                                                                   + asUtf16 ("\" x=\"/></PreferencesData>", false).substr (2) },
                                             DocumentBytes { "LoneSurrogateInBigEndianUtf16WithoutByteOrderMark",
                                                               asUtf16 ("\n<PreferencesData><ListHeight Value=\"35\"/><LastSavedFolder Value=\"", true).substr (2)
                                                                   + std::string ("\xd8\x00", 2)
                                                                   + asUtf16 ("\" x=\"/></PreferencesData>", true).substr (2) },
                                             DocumentBytes { "HighSurrogateAtTheEndOfUtf16",
                                                               asUtf16 ("<PreferencesData><ListHeight Value=\"30\"/></PreferencesData>", false)
                                                                   + std::string ("\x00\xd8", 2) },
                                             DocumentBytes { "UnknownEncoding",
                                                               "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"
                                                               "<PreferencesData><ListHeight Value=\"30\"/></PreferencesData>" },
                                             // Character references to what XML does not allow.
                                             DocumentBytes { "ControlCharacterReference", referenceIn ("a&#1;b") },
                                             DocumentBytes { "UnitSeparatorReference", referenceIn ("a&#x1F;b") },
                                             DocumentBytes { "NonCharacterReference", referenceIn ("&#xFFFE;x") },
                                             DocumentBytes { "SurrogateReference", referenceIn ("&#xD800;y") },
                                             DocumentBytes { "ReferenceBeyondUnicode", referenceIn ("&#x110000;z") },
                                             DocumentBytes { "ReferenceFarBeyondUnicode", "<PreferencesData><ListHeight Value=\"30\"/>&#x1000CCC0;</PreferencesData>" }),
                          [] (const auto& info) { return std::string (info.param.name); });

// Well-formed documents as editors and other tools leave them.
class WellFormedDocumentTest : public PreferencesDataTest, public ::testing::WithParamInterface<DocumentBytes>
{
};

TEST_P (WellFormedDocumentTest, IsReadAndNotSetAside)
{
    file().getParentDirectory().createDirectory();
    ASSERT_TRUE (file().replaceWithData (GetParam().bytes.data(), GetParam().bytes.size()));

    {
        auto prefs = load();
        // Each document holds ListHeight 30 and MidiInPort "In" around the material between them,
        // which must be skipped without ending the document early.
        EXPECT_EQ (prefs->getInt ("ListHeight", -1), 30);
        EXPECT_EQ (prefs->getString ("MidiInPort", "missing"), "In");
        ASSERT_TRUE (prefs->save());
    }

    // A document that was read is not set aside at the save.
    EXPECT_FALSE (juce::File (file().getFullPathName() + ".bad").exists());
    EXPECT_EQ (load()->getInt ("ListHeight", -1), 30);
}

std::string entriesWith (const std::string& between)
{
    return "<PreferencesData><ListHeight Value=\"30\"/>" + between + "<MidiInPort Value=\"In\"/></PreferencesData>";
}

// Markup-like text inside processing instructions, comments and CDATA must not be taken for tags.
// Latin-1 declared in the prolog, and UTF-16 without a mark after a leading newline, are read too.
INSTANTIATE_TEST_SUITE_P (Documents, WellFormedDocumentTest,
                          ::testing::Values (DocumentBytes { "ProcessingInstructionThenText", entriesWith ("<?x?>t") },
                                             DocumentBytes { "EditorFoldMark", entriesWith ("<?editor fold?>x") },
                                             DocumentBytes { "CommentsAndInstructionsEverywhere",
                                                               "<?xml version=\"1.0\" standalone=\"yes\"?><!-- a --><?pi ?>"
                                                               + entriesWith ("<!-- <b> --><?q </PreferencesData>?>") + "<!-- after --><?end?>\n" },
                                             DocumentBytes { "MarkupInACdataSection", entriesWith ("<![CDATA[</PreferencesData><a>]]>") },
                                             DocumentBytes { "TextBesideEntries", entriesWith ("some text &amp; &#x1F600;") },
                                             DocumentBytes { "Latin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                                                         + entriesWith ("<Note Value=\"\xe4\"/>") },
                                             DocumentBytes { "Utf16WithoutByteOrderMarkAfterANewline",
                                                               asUtf16 ("\n" + entriesWith ("<Note Value=\"x\"/>"), false).substr (2) }),
                          [] (const auto& info) { return std::string (info.param.name); });

// Names that expat reads in UTF-16 or Latin-1 but not in UTF-8, the form the
// program writes: what carries one is dropped, so that the next start reads
// the file; other names outside ASCII are kept. Documents are given in
// Latin-1, which is also the first 256 characters of UTF-16.
struct DocumentNames
{
    const char* name;
    // The root tag and the entries placed between ListHeight and MidiInPort, written as Latin-1
    // characters.
    std::string root;
    std::string entries;
    const char* written;    // in the saved file
    const char* notWritten; // nowhere in it
};

void PrintTo (const DocumentNames& names, std::ostream* os)
{
    *os << names.name;
}

struct TextEncoding
{
    const char* name;
    std::function<std::string (const std::string&)> encode;
};

void PrintTo (const TextEncoding& encoding, std::ostream* os)
{
    *os << encoding.name;
}

class DocumentNameTest : public PreferencesDataTest, public ::testing::WithParamInterface<std::tuple<DocumentNames, TextEncoding>>
{
};

TEST_P (DocumentNameTest, WhatIsWrittenReadsBackWithItsSettings)
{
    const auto& [names, encoding] = GetParam();
    // ListHeight comes first and MidiInPort last, so both are expected to survive whatever is
    // dropped between them.
    const auto bytes = encoding.encode ("<" + names.root + "><ListHeight Value=\"30\"/>" + names.entries + "<MidiInPort Value=\"In\"/></" + names.root + ">");
    file().getParentDirectory().createDirectory();
    ASSERT_TRUE (file().replaceWithData (bytes.data(), bytes.size()));

    // The save's result is not checked here; what matters is that the written file reads back.
    load()->save();

    const auto written = file().loadFileAsString();
    EXPECT_TRUE (isReadAtTheNextStart (file())) << written;
    EXPECT_TRUE (written.contains (juce::String::fromUTF8 (names.written))) << written;
    EXPECT_FALSE (written.contains (juce::String::fromUTF8 (names.notWritten))) << written;
    EXPECT_FALSE (juce::File (file().getFullPathName() + ".bad").exists());

    auto prefs = load();
    EXPECT_EQ (prefs->getInt ("ListHeight", -1), 30);
    EXPECT_EQ (prefs->getString ("MidiInPort", "missing"), "In");
}

// Combine runs each case under each of the three encodings, fifteen tests in all. From the cases:
// an attribute whose name holds such a character is dropped and its element kept. An element with
// such a name is dropped together with its children. A root with one is written as
// PreferencesData. Other letters outside ASCII are kept and written in UTF-8.
INSTANTIATE_TEST_SUITE_P (
    Names, DocumentNameTest,
    ::testing::Combine (
        ::testing::Values (DocumentNames { "OrdinalInAnAttributeName", "PreferencesData", "<Future \xba" "alue=\"x\" Kept=\"y\"/>", "<Future Kept=\"y\"/>", "\xc2\xba" },
                           DocumentNames { "MicroInAnElementName", "PreferencesData", "<MidiPortAut\xb5n Value=\"0\"/>", "<ListHeight", "MidiPortAut" },
                           DocumentNames { "OrdinalInANestedName", "PreferencesData", "<Group><In\xaa" "er><Deep/></In\xaa" "er><Shallow/></Group>", "<Shallow/>", "Deep" },
                           DocumentNames { "MicroInTheRootName", "Preferences\xb5" "ata", "", "<PreferencesData>", "\xc2\xb5" },
                           DocumentNames { "LettersOutsideAscii", "PreferencesData", "<B\xfc" "hne W\xe4rt=\"x\"/>", "<B\xc3\xbc" "hne W\xc3\xa4rt=\"x\"/>", "\xc2\xb5" }),
        ::testing::Values (TextEncoding { "Latin1", [] (const std::string& text)
                                          { return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + text; } },
                           TextEncoding { "Utf16", [] (const std::string& text) { return asUtf16 (text, false); } },
                           TextEncoding { "Utf16BigEndian", [] (const std::string& text) { return asUtf16 (text, true); } })),
    [] (const auto& info) { return std::string (std::get<0> (info.param).name) + std::get<1> (info.param).name; });

class PreferencesFixtureTest : public PreferencesDataTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P (PreferencesFixtureTest, IsReadAndWrittenBackWithItsSettings)
{
    // The fixture is copied into place, so the file in the fixtures folder is never changed.
    const auto fixture = juce::File (PELTO_TEST_FIXTURES_DIR).getChildFile ("preferences").getChildFile (GetParam());
    file().getParentDirectory().createDirectory();
    ASSERT_TRUE (fixture.copyFileTo (file()));
    // The program's own file holds different values from the hand-made ones: ListHeight 25 and
    // AutoReceive true, against 35 and false.
    const bool byTheProgram = juce::String (GetParam()) == "written-by-the-program.xml";

    // Each start makes a new store from the file as it then stands, and both starts must give the
    // same values.
    for (int start = 0; start < 2; ++start)
    {
        auto prefs = load();
        EXPECT_EQ (prefs->getInt ("ListHeight", -1), byTheProgram ? 25 : 35) << "start " << start;
        EXPECT_EQ (prefs->getBool ("AutoReceive", false), byTheProgram) << "start " << start;
        EXPECT_EQ (prefs->getString ("MidiOutPort", "missing"),
                   byTheProgram ? juce::String() : juce::String::fromUTF8 ("\xe3\x83\x9a\xe3\x83\xab\xe3\x83\x88 "
                                                                          "\xe3\x83\x87\xe3\x82\xb8\xe3\x82\xbf\xe3\x83\xab MIDI OUT"))
            << "start " << start;

        if (! byTheProgram)
            EXPECT_TRUE (prefs->getString ("LastSavedFolder", {}).endsWith (" & more")) << "start " << start;
    }

    EXPECT_FALSE (juce::File (file().getFullPathName() + ".bad").exists());
}

INSTANTIATE_TEST_SUITE_P (Files, PreferencesFixtureTest,
                          ::testing::Values ("written-by-the-program.xml", "edited-by-hand.xml", "formatted-by-xmllint.xml",
                                             "utf-8-with-byte-order-mark.xml", "utf-16-little-endian.xml", "utf-16-big-endian.xml"),
                          [] (const auto& info)
                          {
                              // Test names keep the part before the first dot, without hyphens:
                              // "utf-16-little-endian.xml" becomes "utf16littleendian".
                              auto name = std::string (info.param);
                              name = name.substr (0, name.find ('.'));
                              name.erase (std::remove (name.begin(), name.end(), '-'), name.end());
                              return name;
                          });

// Every input that ever made the preferences fuzzer fail.
class FuzzerFindingTest : public PreferencesDataTest, public ::testing::WithParamInterface<juce::File>
{
};

TEST_P (FuzzerFindingTest, IsWrittenBackSoThatTheNextStartReadsItsSettings)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (GetParam().loadFileAsData (bytes));

    // An empty string means the round trip held; anything else is shown by the failed comparison.
    EXPECT_EQ (pelto_test::findPreferencesRoundTripFault (bytes.getData(), bytes.getSize()), juce::String());
}

std::vector<juce::File> fuzzerFindings()
{
    auto found = juce::File (PELTO_TEST_FIXTURES_DIR)
                     .getChildFile ("preferences/fuzzer-findings")
                     .findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    // Sorted so that the generated test names and their order are the same on every run.
    found.sort();
    return { found.begin(), found.end() };
}

INSTANTIATE_TEST_SUITE_P (Inputs, FuzzerFindingTest, ::testing::ValuesIn (fuzzerFindings()),
                          [] (const auto& info) { return info.param.getFileNameWithoutExtension().retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").toStdString(); });

// The same document as an editor saves it in other encodings (made with
// python's codecs).
struct Encoding
{
    const char* name;
    const char* codec;
    const char* declared;
};

void PrintTo (const Encoding& encoding, std::ostream* os)
{
    *os << encoding.name;
}

class PreferencesEncodingTest : public PreferencesDataTest, public ::testing::WithParamInterface<Encoding>
{
protected:
    void writeEncoded (const juce::String& text) const
    {
        file().getParentDirectory().createDirectory();
        const auto source = home.getChildFile ("source.txt");
        ASSERT_TRUE (source.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()));

        // The script reads the source as UTF-8 and writes it to the preferences file in the case's
        // codec; the paths and the codec reach it as arguments, quoted for the shell.
        const auto command = juce::String ("python3 -c 'import sys; "
                                           "open(sys.argv[2], \"wb\").write(open(sys.argv[1], encoding=\"utf-8\").read().encode(sys.argv[3]))' ")
                             + source.getFullPathName().quoted() + " " + file().getFullPathName().quoted() + " " + GetParam().codec;
        // The test needs python3 on the path; a nonzero exit status fails the case and shows the
        // command.
        ASSERT_EQ (std::system (command.toRawUTF8()), 0) << command;
    }
};

TEST_P (PreferencesEncodingTest, IsReadAndWrittenBackInUtf8)
{
    // A note, a letter beyond the 16 bits (a surrogate pair in UTF-16) and kana.
    const auto port = juce::String::fromUTF8 ("Pelto \xc3\xa4 \xf0\x9d\x84\x9e \xe3\x83\x9d\xe3\x83\xbc\xe3\x83\x88");
    // The declared encoding matches the codec's bytes; the store must read the value in that
    // encoding and later save it in UTF-8.
    writeEncoded (juce::String::fromUTF8 ("\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"") + GetParam().declared
                  + juce::String::fromUTF8 ("\"?>\r\n<PreferencesData>\r\n  <ListHeight Value=\"30\"/>\r\n  <MidiInPort Value=\"")
                  + port + "\"/>\r\n</PreferencesData>\r\n");

    {
        auto prefs = load();
        EXPECT_EQ (prefs->getInt ("ListHeight", -1), 30);
        EXPECT_EQ (prefs->getString ("MidiInPort", {}), port);
        ASSERT_TRUE (prefs->save());
    }

    EXPECT_TRUE (file().loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    auto prefs = load();
    EXPECT_EQ (prefs->getInt ("ListHeight", -1), 30);
    EXPECT_EQ (prefs->getString ("MidiInPort", {}), port);
}

// The text starts with U+FEFF: each codec writes it as its byte-order mark.
INSTANTIATE_TEST_SUITE_P (Encodings, PreferencesEncodingTest,
                          ::testing::Values (Encoding { "Utf8WithByteOrderMark", "utf-8", "UTF-8" },
                                             Encoding { "Utf16LittleEndian", "utf-16-le", "UTF-16" },
                                             Encoding { "Utf16BigEndian", "utf-16-be", "UTF-16" }),
                          [] (const auto& info) { return std::string (info.param.name); });

struct StoredCharacters
{
    const char* name;
    const char* stored;
    const char* read;
};

void PrintTo (const StoredCharacters& characters, std::ostream* os)
{
    *os << characters.name;
}

class XmlCharacterTest : public PreferencesDataTest, public ::testing::WithParamInterface<StoredCharacters>
{
protected:
    // Another tool's verdict on the written file.
    bool otherToolAccepts() const
    {
        // xmllint exits with 0 only for a well-formed file; its messages are thrown away.
        return std::system (("xmllint --noout " + file().getFullPathName().quoted() + " 2>/dev/null").toRawUTF8()) == 0;
    }
};

TEST_P (XmlCharacterTest, AreReadAndWrittenBackAsTheyStand)
{
    const auto& c = GetParam();
    // The same text goes into an attribute and into element content, so both escaping paths are
    // checked.
    writeFile (juce::String ("<PreferencesData><MidiInPort Value=\"") + c.stored + "\"/><Note>" + c.stored
               + "</Note></PreferencesData>");
    const auto read = juce::String::fromUTF8 (c.read);

    {
        auto prefs = load();
        EXPECT_EQ (prefs->getString ("MidiInPort", {}), read);
        ASSERT_TRUE (prefs->save());
    }

    EXPECT_TRUE (otherToolAccepts()) << file().loadFileAsString();
    EXPECT_EQ (load()->getString ("MidiInPort", {}), read);

    const auto root = juce::parseXML (file());
    ASSERT_NE (root, nullptr);
    ASSERT_NE (root->getChildByName ("Note"), nullptr);
    // The Note element survives the save, and its text reads back the same.
    EXPECT_EQ (root->getChildByName ("Note")->getAllSubText(), read);
}

// All are character references that XML allows: tab and line end, one beyond sixteen bits, and
// U+FFFD with U+10FFFF; each must read as the real characters.
INSTANTIATE_TEST_SUITE_P (Values, XmlCharacterTest,
                          ::testing::Values (StoredCharacters { "TabAndLineEnd", "a&#9;b&#10;c", "a\tb\nc" },
                                             StoredCharacters { "BeyondSixteenBits", "&#x1D11E;", "\xf0\x9d\x84\x9e" },
                                             StoredCharacters { "LastCharacters", "&#xFFFD;&#x10FFFF;", "\xef\xbf\xbd\xf4\x8f\xbf\xbf" }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PreferencesDataTest, SettersStoreOnlyCharactersXmlAllows)
{
    {
        auto prefs = load();
        // Character 1 and U+FFFE are not allowed in XML, so the setter drops them: "Port", char 1,
        // " 1", U+FFFE reads back as "Port 1".
        prefs->setString ("MidiInPort", juce::String ("Port") + juce::String::charToString (1) + " 1"
                                            + juce::String::charToString (0xfffe));
        ASSERT_TRUE (prefs->save());
    }

    // Unlike otherToolAccepts, this call leaves xmllint's messages visible.
    EXPECT_EQ (std::system (("xmllint --noout " + file().getFullPathName().quoted()).toRawUTF8()), 0);
    EXPECT_EQ (load()->getString ("MidiInPort", {}), "Port 1");
}

struct OversizedStore
{
    const char* name;
    std::function<juce::String()> fileContent;
    std::function<void (PreferencesData&)> change;
};

void PrintTo (const OversizedStore& store, std::ostream* os)
{
    *os << store.name;
}

class PreferencesSizeBoundTest : public PreferencesDataTest, public ::testing::WithParamInterface<OversizedStore>
{
};

// JUCE writes each character beyond ASCII as a character reference, which
// takes up to three times the space.
TEST_P (PreferencesSizeBoundTest, WhatIsSavedCanBeReadAgain)
{
    writeFile (GetParam().fileContent());
    // The input itself fits in 64 KiB, so any growth past that comes from how the store writes.
    ASSERT_LE (file().getSize(), 64 * 1024);

    {
        auto prefs = load();

        if (GetParam().change)
            GetParam().change (*prefs);

        ASSERT_TRUE (prefs->save());
    }

    EXPECT_LE (file().getSize(), 64 * 1024);
    auto prefs = load();
    EXPECT_EQ (prefs->getInt ("ListHeight", -1), 30) << "the other settings are kept";
    EXPECT_EQ (prefs->getString ("MidiOutPort", {}), "Out");
    EXPECT_EQ (prefs->getString ("LastSavedFolder", "missing"), "missing") << "the entry too large to keep is dropped";
}

juce::String japaneseFolder (int characters)
{
    // Each repetition is one three-byte UTF-8 character, so 18000 of them take 54000 bytes.
    return juce::String::repeatedString (juce::String::fromUTF8 ("\xe3\x83\x95"), characters);
}

// 18000 characters take 54000 bytes and 20000 take 60000, both under the bound as read; the third
// case sets 30000 from code. In each case the save must stay within 64 KiB while ListHeight and
// MidiOutPort are kept.
INSTANTIATE_TEST_SUITE_P (Stores, PreferencesSizeBoundTest,
                          ::testing::Values (OversizedStore { "LongJapaneseFolderInTheFile",
                                                              [] { return "<PreferencesData><ListHeight Value=\"30\"/><LastSavedFolder Value=\"/home/"
                                                                          + japaneseFolder (18000) + "\"/><MidiOutPort Value=\"Out\"/></PreferencesData>"; },
                                                              {} },
                                             OversizedStore { "LongJapaneseNoteOnTheRoot",
                                                              [] { return "<PreferencesData Note=\"" + japaneseFolder (20000)
                                                                          + "\"><ListHeight Value=\"30\"/><MidiOutPort Value=\"Out\"/></PreferencesData>"; },
                                                              {} },
                                             OversizedStore { "LongJapaneseFolderSet",
                                                              [] { return juce::String ("<PreferencesData><ListHeight Value=\"30\"/><MidiOutPort Value=\"Out\"/></PreferencesData>"); },
                                                              [] (PreferencesData& prefs) { prefs.setString ("LastSavedFolder", japaneseFolder (30000)); } }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PreferencesDataTest, ManySmallEntriesAreKeptInOrderWhileTheyFit)
{
    // Two entries followed by 15000 empty <a/> elements, 60000 bytes in all.
    writeFile ("<PreferencesData><ListHeight Value=\"30\"/><MidiOutPort Value=\"Out\"/>"
               + juce::String::repeatedString ("<a/>", 15000) + "</PreferencesData>");

    {
        auto prefs = load();
        ASSERT_TRUE (prefs->save());
    }

    EXPECT_LE (file().getSize(), 64 * 1024);
    const auto root = juce::parseXML (file());
    ASSERT_NE (root, nullptr);
    // More than the two named entries survive: small unknown elements are kept, in order, until
    // the size bound stops them.
    EXPECT_GT (root->getNumChildElements(), 2);
    EXPECT_EQ (load()->getInt ("ListHeight", -1), 30);
}

struct RefusedThing
{
    const char* name;
    std::function<void (const juce::File&)> make;
    std::function<bool (const juce::File&)> isThere;
};

void PrintTo (const RefusedThing& thing, std::ostream* os)
{
    *os << thing.name;
}

// MidiInPort is opened and never closed, so the document is not well-formed.
const juce::String oneTypo ("<PreferencesData><ListHeight Value=\"30\"/><MidiInPort Value=\"x\"></PreferencesData>");

bool isFifo (const juce::File& file)
{
    struct stat status {};
    // lstat does not follow links, so a link that leads to a FIFO is not taken for one.
    return ::lstat (file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISFIFO (status.st_mode);
}

const juce::String soundFile ("<PreferencesData><ListHeight Value=\"30\"/></PreferencesData>");

// A folder of the user's beside the application-data folder, made on first use.
juce::File elsewhere (const juce::File& preferencesFile)
{
    // Three levels up from the preferences file is home, so this folder sits beside ZOLN, outside
    // the folder the store writes to.
    const auto folder = preferencesFile.getParentDirectory().getParentDirectory().getParentDirectory().getChildFile ("elsewhere");
    folder.createDirectory();
    return folder;
}

juce::File chainLink (const juce::File& preferencesFile, int number)
{
    // The links of a chain live under elsewhere/chain as link1, link2 and so on.
    return elsewhere (preferencesFile).getChildFile ("chain").getChildFile ("link" + juce::String (number));
}

void linkTo (const juce::File& link, const juce::String& target)
{
    link.getParentDirectory().createDirectory();
    // symlink fails when the link path already exists; the target need not exist, which the
    // missing-folder case relies on.
    ASSERT_EQ (::symlink (target.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0) << link.getFullPathName();
}

bool leadsTo (const juce::File& link, const juce::String& target)
{
    char content[PATH_MAX];
    const auto length = ::readlink (link.getFullPathName().toRawUTF8(), content, sizeof (content));
    // True only for a link whose stored text equals target exactly; readlink fails on anything
    // that is not a link.
    return length > 0 && juce::String::fromUTF8 (content, static_cast<int> (length)) == target;
}

class RefusedFileKeptAsideTest : public PreferencesDataTest, public ::testing::WithParamInterface<RefusedThing>
{
protected:
    juce::File setAside (const char* suffix = ".bad") const { return juce::File (file().getFullPathName() + suffix); }
};

// A hand edit with one typo, or anything else in the file's place, is not
// lost at the next save: it is moved aside beside the new file.
TEST_P (RefusedFileKeptAsideTest, IsMovedAsideBeforeTheFirstSave)
{
    file().getParentDirectory().createDirectory();
    GetParam().make (file());

    // make may skip the case when a device node cannot be made; GTEST_SKIP inside a lambda only
    // returns from that lambda, so the test checks IsSkipped and stops.
    if (IsSkipped())
        return;

    auto prefs = load();
    // Whatever stands in the file's place is refused, so the caller's default comes back.
    EXPECT_EQ (prefs->getInt ("ListHeight", -1), -1);
    prefs->setInt ("ListHeight", 25);
    ASSERT_TRUE (prefs->save());

    // The thing is moved unchanged to the .bad name, and a new regular file takes its place.
    EXPECT_TRUE (GetParam().isThere (setAside()));
    EXPECT_TRUE (file().existsAsFile());
    EXPECT_EQ (load()->getInt ("ListHeight", -1), 25);

    // The second save finds the program's own file and moves nothing aside.
    prefs->setInt ("ListHeight", 30);
    ASSERT_TRUE (prefs->save());
    EXPECT_FALSE (setAside ("-2").exists()) << "only the refused file is moved aside";
    EXPECT_TRUE (GetParam().isThere (setAside()));
    EXPECT_EQ (load()->getInt ("ListHeight", -1), 30);
}

// The Folder case puts a directory holding a file in the file's place. The other cases use links:
// to a folder, to a FIFO, to a character device, with a trailing slash after a regular file,
// through a chain of 41, and into a missing folder. isThere checks the link's stored text and its
// target as they were.
INSTANTIATE_TEST_SUITE_P (Things, RefusedFileKeptAsideTest,
                          ::testing::Values (RefusedThing { "OneTypo",
                                                            [] (const juce::File& f) { f.replaceWithText (oneTypo); },
                                                            [] (const juce::File& f) { return f.loadFileAsString() == oneTypo; } },
                                             RefusedThing { "DocumentType",
                                                            [] (const juce::File& f) { f.replaceWithText (selfReferringEntity); },
                                                            [] (const juce::File& f) { return f.loadFileAsString() == juce::String (selfReferringEntity); } },
                                             RefusedThing { "TooLarge",
                                                            [] (const juce::File& f) { f.replaceWithText ("<PreferencesData><Padding Value=\"" + juce::String::repeatedString ("x", 70000) + "\"/></PreferencesData>"); },
                                                            [] (const juce::File& f) { return f.getSize() > 70000; } },
                                             RefusedThing { "Folder",
                                                            [] (const juce::File& f) { f.getChildFile ("inside").create(); },
                                                            [] (const juce::File& f) { return f.getChildFile ("inside").existsAsFile(); } },
                                             RefusedThing { "Fifo",
                                                            [] (const juce::File& f) { ::mkfifo (f.getFullPathName().toRawUTF8(), 0600); },
                                                            isFifo },
                                             // A link that the kernel does not lead to a regular file, or to a
                                             // new name in a folder, is set aside itself; what it leads to
                                             // stays as it was.
                                             RefusedThing { "LinkToAFolder",
                                                            [] (const juce::File& f)
                                                            {
                                                                ASSERT_TRUE (elsewhere (f).getChildFile ("Documents/letter.txt").create());
                                                                linkTo (f, elsewhere (f).getChildFile ("Documents").getFullPathName());
                                                            },
                                                            [] (const juce::File& f)
                                                            {
                                                                // Exactly one entry in elsewhere, Documents, shows
                                                                // that nothing new was written beside it.
                                                                return leadsTo (f, elsewhere (f).getChildFile ("Documents").getFullPathName())
                                                                    && elsewhere (f).getChildFile ("Documents/letter.txt").existsAsFile()
                                                                    && elsewhere (f).getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*") == 1;
                                                            } },
                                             RefusedThing { "LinkToAFifo",
                                                            [] (const juce::File& f)
                                                            {
                                                                ASSERT_EQ (::mkfifo (elsewhere (f).getChildFile ("fifo").getFullPathName().toRawUTF8(), 0600), 0);
                                                                linkTo (f, elsewhere (f).getChildFile ("fifo").getFullPathName());
                                                            },
                                                            [] (const juce::File& f)
                                                            { return leadsTo (f, elsewhere (f).getChildFile ("fifo").getFullPathName()) && isFifo (elsewhere (f).getChildFile ("fifo")); } },
                                             // The null device's numbers, in the test folder.
                                             RefusedThing { "LinkToACharacterDevice",
                                                            [] (const juce::File& f)
                                                            {
                                                                if (::mknod (elsewhere (f).getChildFile ("null").getFullPathName().toRawUTF8(), S_IFCHR | 0666, ::makedev (1, 3)) != 0)
                                                                    GTEST_SKIP() << "a device node needs root";
                                                                linkTo (f, elsewhere (f).getChildFile ("null").getFullPathName());
                                                            },
                                                            [] (const juce::File& f)
                                                            {
                                                                struct stat status {};
                                                                return leadsTo (f, elsewhere (f).getChildFile ("null").getFullPathName())
                                                                    && ::lstat (elsewhere (f).getChildFile ("null").getFullPathName().toRawUTF8(), &status) == 0
                                                                    && S_ISCHR (status.st_mode) && status.st_rdev == ::makedev (1, 3);
                                                            } },
                                             RefusedThing { "TrailingSlashAfterASoundFile",
                                                            [] (const juce::File& f)
                                                            {
                                                                ASSERT_TRUE (elsewhere (f).getChildFile ("pelto.xml").replaceWithText (soundFile));
                                                                linkTo (f, elsewhere (f).getChildFile ("pelto.xml").getFullPathName() + "/");
                                                            },
                                                            [] (const juce::File& f)
                                                            {
                                                                return leadsTo (f, elsewhere (f).getChildFile ("pelto.xml").getFullPathName() + "/")
                                                                    && elsewhere (f).getChildFile ("pelto.xml").loadFileAsString() == soundFile;
                                                            } },
                                             // The kernel follows forty.
                                             RefusedThing { "ChainOfFortyOneLinksToASoundFile",
                                                            [] (const juce::File& f)
                                                            {
                                                                ASSERT_TRUE (elsewhere (f).getChildFile ("pelto.xml").replaceWithText (soundFile));
                                                                linkTo (f, chainLink (f, 1).getFullPathName());
                                                                // f and link1 to link40 make 41 links in all, one
                                                                // more than the kernel follows.
                                                                for (int i = 1; i < 40; ++i)
                                                                    linkTo (chainLink (f, i), chainLink (f, i + 1).getFullPathName());
                                                                linkTo (chainLink (f, 40), elsewhere (f).getChildFile ("pelto.xml").getFullPathName());
                                                            },
                                                            [] (const juce::File& f)
                                                            {
                                                                for (int i = 1; i < 40; ++i)
                                                                    if (! leadsTo (chainLink (f, i), chainLink (f, i + 1).getFullPathName()))
                                                                        return false;
                                                                return leadsTo (f, chainLink (f, 1).getFullPathName())
                                                                    && elsewhere (f).getChildFile ("pelto.xml").loadFileAsString() == soundFile;
                                                            } },
                                             RefusedThing { "LinkIntoAMissingFolder",
                                                            [] (const juce::File& f) { linkTo (f, elsewhere (f).getChildFile ("missing/pelto.xml").getFullPathName()); },
                                                            [] (const juce::File& f)
                                                            {
                                                                return leadsTo (f, elsewhere (f).getChildFile ("missing/pelto.xml").getFullPathName())
                                                                    && elsewhere (f).getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*") == 0;
                                                            } }),
                          [] (const auto& info) { return std::string (info.param.name); });

struct LinkedFile
{
    const char* name;
    // No value means that the link's target does not exist yet.
    std::optional<juce::String> target;
    int listHeight;
    bool setAside;
};

void PrintTo (const LinkedFile& linked, std::ostream* os)
{
    *os << linked.name;
}

class LinkedPreferencesFileTest : public PreferencesDataTest, public ::testing::WithParamInterface<LinkedFile>
{
};

// The file is a link into a folder of dotfiles: the link stays, and what it
// leads to is read, set aside and replaced, keeping its mode.
TEST_P (LinkedPreferencesFileTest, TheLinkStaysAndItsTargetGetsTheSave)
{
    const auto& linked = GetParam();
    const auto target = home.getChildFile ("dotfiles/pelto.xml");
    ASSERT_TRUE (target.getParentDirectory().createDirectory());
    ASSERT_TRUE (file().getParentDirectory().createDirectory());
    // A relative target, resolved from the link's folder: two levels up is home, then
    // dotfiles/pelto.xml.
    ASSERT_EQ (::symlink ("../../dotfiles/pelto.xml", file().getFullPathName().toRawUTF8()), 0);

    if (linked.target)
    {
        ASSERT_TRUE (target.replaceWithText (*linked.target));
        // A mode that differs from the usual default, so that a kept mode can be seen.
        ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);
    }

    {
        auto prefs = load();
        EXPECT_EQ (prefs->getInt ("ListHeight", -1), linked.listHeight);
        prefs->setInt ("ListHeight", 35);
        ASSERT_TRUE (prefs->save());
    }

    EXPECT_TRUE (file().isSymbolicLink());
    EXPECT_EQ (file().getLinkedTarget(), target);
    EXPECT_TRUE (target.loadFileAsString().contains ("<ListHeight Value=\"35\"/>")) << target.loadFileAsString();
    EXPECT_EQ (juce::File (target.getFullPathName() + ".bad").exists(), linked.setAside);
    // One entry, or two when the target was refused and set aside beside the new one.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), linked.setAside ? 2 : 1);
    // The link's folder holds only the link: nothing is written or set aside next to it.
    EXPECT_EQ (file().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    struct stat status {};
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &status), 0);
    // The mode is checked only when a target existed and was read.
    if (linked.target && ! linked.setAside)
        EXPECT_EQ (status.st_mode & 07777, 0600u);
}

// SoundFile is read as 30 and then replaced; OneTypo is refused as -1 and set aside; NoFileYet has
// its target made through the link.
INSTANTIATE_TEST_SUITE_P (Targets, LinkedPreferencesFileTest,
                          ::testing::Values (LinkedFile { "SoundFile", juce::String ("<PreferencesData><ListHeight Value=\"30\"/></PreferencesData>"), 30, false },
                                             LinkedFile { "OneTypo", oneTypo, -1, true },
                                             LinkedFile { "NoFileYet", std::nullopt, -1, false }),
                          [] (const auto& info) { return std::string (info.param.name); });

// The file was read at the start; by the quit a link to a folder stands in
// its place.
TEST_F (PreferencesDataTest, AThingPutInPlaceOfTheFileAfterTheStartIsSetAsideAtTheSave)
{
    writeFile (soundFile);
    // The store reads the regular file now; the link takes its place only afterwards.
    auto prefs = load();
    ASSERT_TRUE (file().deleteFile());
    ASSERT_TRUE (elsewhere (file()).getChildFile ("Documents/letter.txt").create());
    linkTo (file(), elsewhere (file()).getChildFile ("Documents").getFullPathName());

    ASSERT_TRUE (prefs->save());

    // At the save, the link is moved to .bad with its folder and letter untouched, and the new
    // file holds the 30 read at the start.
    EXPECT_TRUE (leadsTo (juce::File (file().getFullPathName() + ".bad"), elsewhere (file()).getChildFile ("Documents").getFullPathName()));
    EXPECT_TRUE (elsewhere (file()).getChildFile ("Documents/letter.txt").existsAsFile());
    EXPECT_EQ (load()->getInt ("ListHeight", -1), 30);
}

TEST_F (PreferencesDataTest, KeysThatAreNoXmlNamesAreNotKept)
{
    {
        auto prefs = load();

        // Keys that are empty, hold spaces or markup, or start with a digit are not XML names, and
        // none of them may reach the file.
        for (const auto* key : { "", "Bad Key", "1st", "a/><b", "a b=\"c\"", "<x", "x>" })
            prefs->setString (key, "v");

        prefs->setInt ("ListHeight", 30);
        ASSERT_TRUE (prefs->save());
    }

    auto prefs = load();
    EXPECT_EQ (prefs->getInt ("ListHeight", -1), 30);
    EXPECT_EQ (prefs->getString ("Bad Key", "missing"), "missing");
    // Had one of those keys been written, the next start would have refused the file and set it
    // aside.
    EXPECT_FALSE (juce::File (file().getFullPathName() + ".bad").exists());
}

TEST_F (PreferencesDataTest, AnEarlierFileSetAsideIsKept)
{
    writeFile (oneTypo);
    // An older .bad already exists, so the refused file takes the next name, .bad-2.
    const juce::File earlier (file().getFullPathName() + ".bad");
    ASSERT_TRUE (earlier.replaceWithText ("earlier"));

    auto prefs = load();
    ASSERT_TRUE (prefs->save());

    EXPECT_EQ (earlier.loadFileAsString(), "earlier");
    EXPECT_EQ (juce::File (file().getFullPathName() + ".bad-2").loadFileAsString(), oneTypo);
}

TEST_F (PreferencesDataTest, AFileThatIsReadOrMissingIsNotSetAside)
{
    // First with no file, then with a minimal document that is read; neither case moves anything
    // aside.
    for (const auto& content : { std::optional<juce::String> {}, std::optional<juce::String> ("<PreferencesData/>") })
    {
        file().deleteFile();

        if (content)
            writeFile (*content);

        auto prefs = load();
        ASSERT_TRUE (prefs->save());
        EXPECT_FALSE (juce::File (file().getFullPathName() + ".bad").exists()) << (content ? "read" : "missing");
    }
}

// On a real filesystem that is nearly full: a small tmpfs of its own in
// place of the test folder, mounted in a mount namespace of a child process.
// Exit codes of the child: 0 as expected, 77 no such filesystem can be
// had here, others name what went wrong.
int saveOnANearlyFullDisk (const juce::File& home, const juce::File& file)
{
    // unshare gives the child its own mount namespace, the recursive private remount keeps the new
    // mount from showing outside it, and the 256 KiB tmpfs covers the test folder for this child
    // only. Any failure of these steps is reported as 77.
    if (::unshare (CLONE_NEWNS) != 0 || ::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount ("tmpfs", home.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=256k") != 0)
        return 77;

    const juce::String oldContent ("<PreferencesData><ListHeight Value=\"30\"/></PreferencesData>");

    // The old file must be made again on the tmpfs, because the mount hides what the parent wrote.
    if (! file.getParentDirectory().createDirectory() || ! file.replaceWithText (oldContent))
        return 3;

    // Fills the disk, then frees one page: the new file's first write is
    // cut short to that page.
    const auto filler = home.getChildFile ("filler");
    const auto descriptor = ::open (filler.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT, 0600);
    const std::string page (4096, 'x');
    off_t filled = 0;

    // Writes 4096-byte pages until one is not written whole; filled counts only the full pages.
    while (::write (descriptor, page.data(), page.size()) == static_cast<ssize_t> (page.size()))
        filled += 4096;

    // Less than one full page means the disk could not be filled as planned.
    if (filled < 4096 || ::ftruncate (descriptor, filled - 4096) != 0)
        return 3;

    ::close (descriptor);

    // Never deleted: the child leaves through _exit, so no destructor runs.
    auto* prefs = new PreferencesData();

    if (prefs->getInt ("ListHeight", -1) != 30)
        return 3;

    // 10000 bytes, more than the one free page, so the save cannot complete.
    prefs->setString ("MidiInPort", juce::String::repeatedString ("x", 10000));

    if (prefs->save())
        return 1;

    if (file.loadFileAsString() != oldContent)
        return 2;

    // A single entry shows that no temporary or partial file is left beside the old one.
    if (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*") != 1)
        return 4;

    return 0;
}

TEST_F (PreferencesDataTest, ASaveCutShortOnAFullDiskKeepsTheOldFile)
{
    // Forked so that the mount namespace and the full disk never touch the parent process.
    const auto child = ::fork();
    ASSERT_GE (child, 0);

    // No destructors in the child: it shares the parent's JUCE set-up.
    if (child == 0)
        ::_exit (saveOnANearlyFullDisk (home, file()));

    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    // A normal exit carries one of saveOnANearlyFullDisk's codes; a signal would fail here.
    ASSERT_TRUE (WIFEXITED (status)) << status;

    if (WEXITSTATUS (status) == 77)
        GTEST_SKIP() << "no tmpfs of its own can be mounted here (needs root)";

    EXPECT_NE (WEXITSTATUS (status), 1) << "the save reported success";
    EXPECT_NE (WEXITSTATUS (status), 2) << "the old file was replaced";
    EXPECT_NE (WEXITSTATUS (status), 3) << "the full disk could not be set up";
    EXPECT_NE (WEXITSTATUS (status), 4) << "the new file was left behind";
    EXPECT_EQ (WEXITSTATUS (status), 0);
}
}
