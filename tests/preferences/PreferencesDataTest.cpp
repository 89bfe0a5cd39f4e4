#include "preferences/PreferencesData.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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
        testFolder = std::make_unique<pelto_test::TestFolder> ("preferences");
        home = testFolder->getFile();
        ASSERT_TRUE (home.isDirectory());
        PreferencesData::setUserApplicationDataDirectory (home);
    }

    void TearDown() override
    {
        delete PreferencesData::getInstanceWithoutCreating();
        PreferencesData::setUserApplicationDataDirectory ({});
        testFolder.reset();
    }

    juce::File file() const
    {
        return home.getChildFile ("ZOLN/Vorami Pelto Digital Vazuzeded/PreferencesData.xml");
    }

    void writeFile (const juce::String& content) const
    {
        file().getParentDirectory().createDirectory();
        ASSERT_TRUE (file().replaceWithText (content));
    }

    static std::unique_ptr<PreferencesData> load() { return std::make_unique<PreferencesData>(); }

    std::unique_ptr<pelto_test::TestFolder> testFolder;
    juce::File home;
};

TEST_F (PreferencesDataTest, FileLivesInTheMakersFolderWhichIsCreatedWhenMissing)
{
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
    prefs->setBoolIfAbsent ("MidiPortAutoScan", true);
    prefs->setStringIfAbsent ("MidiInPort", {});
    prefs->setIntIfAbsent ("ListHeight", 25);
    ASSERT_TRUE (prefs->save());

    const auto text = file().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n<PreferencesData>\r\n"));

    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    ASSERT_EQ (root->getNumChildElements(), 3);
    EXPECT_EQ (root->getChildElement (0)->getTagName(), "MidiPortAutoScan");
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("Value"), "1");
    EXPECT_EQ (root->getChildElement (1)->getTagName(), "MidiInPort");
    EXPECT_EQ (root->getChildElement (1)->getStringAttribute ("Value"), "");
    EXPECT_EQ (root->getChildElement (2)->getTagName(), "ListHeight");
    EXPECT_EQ (root->getChildElement (2)->getStringAttribute ("Value"), "25");
}

TEST_F (PreferencesDataTest, UnknownElementsAndAForeignRootNameAreWrittenBack)
{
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
    EXPECT_EQ (root->getChildElement (1)->getStringAttribute ("Value"), "30");
    EXPECT_EQ (root->getChildElement (2)->getTagName(), "AutoReceive");
}

TEST_F (PreferencesDataTest, KeysAreComparedWithoutCaseAndTheFirstMatchWins)
{
    writeFile ("<PreferencesData><listheight Value=\"30\"/><ListHeight Value=\"40\"/></PreferencesData>");

    auto prefs = load();
    EXPECT_EQ (prefs->getInt ("ListHeight", 0), 30);

    prefs->setInt ("LISTHEIGHT", 35);
    ASSERT_TRUE (prefs->save());

    const auto root = juce::parseXML (file());
    ASSERT_NE (root, nullptr);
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
    EXPECT_EQ (prefs->getString ("Key", "default"), juce::String (c.value));
}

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
    writeFile ("<PreferencesData><NoValue value=\"1\"/></PreferencesData>");

    auto prefs = load();

    for (const auto* key : { "Absent", "NoValue" })
    {
        EXPECT_TRUE (prefs->getBool (key, true)) << key;
        EXPECT_FALSE (prefs->getBool (key, false)) << key;
        EXPECT_EQ (prefs->getInt (key, -1), -1) << key;
        EXPECT_EQ (prefs->getString (key, "fallback"), "fallback") << key;
    }
}

TEST_F (PreferencesDataTest, SettersForAbsentKeysLeaveExistingValuesAlone)
{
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
    writeFile ("<PreferencesData><ListHeight/><NoValue value=\"1\"/><MidiInPort Other=\"x\"></MidiInPort></PreferencesData>");

    auto prefs = load();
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
    EXPECT_EQ (root->getChildElement (1)->getStringAttribute ("value"), "1");
    EXPECT_EQ (root->getChildElement (2)->getStringAttribute ("Value", "missing"), "Port 1");
    EXPECT_EQ (root->getChildElement (2)->getStringAttribute ("Other"), "x");
}

TEST_F (PreferencesDataTest, SettersChangeOnlyMemoryUntilSaved)
{
    auto prefs = load();
    prefs->setInt ("ListHeight", 30);

    EXPECT_FALSE (file().exists());
}

class BrokenPreferencesFileTest : public PreferencesDataTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P (BrokenPreferencesFileTest, StartsEmptyAndIsReplacedOnTheNextSave)
{
    writeFile (GetParam());

    auto prefs = load();
    EXPECT_EQ (prefs->getInt ("ListHeight", -1), -1);

    prefs->setInt ("ListHeight", 25);
    ASSERT_TRUE (prefs->save());

    const auto root = juce::parseXML (file());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "PreferencesData");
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

    auto* prefs = PreferencesData::getInstance();
    EXPECT_EQ (prefs, PreferencesData::getInstance());
    EXPECT_EQ (prefs->getInt ("ListHeight", 0), 30);

    prefs->setInt ("ListHeight", 40);
    delete prefs;

    EXPECT_EQ (PreferencesData::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (load()->getInt ("ListHeight", 0), 40);
}

TEST_F (PreferencesDataTest, DeletionWritesTheFileAlsoWhenNothingChanged)
{
    delete PreferencesData::getInstance();
    EXPECT_TRUE (file().existsAsFile()) << "written although there was no file and nothing was set";

    writeFile ("<PreferencesData><ListHeight Value=\"30\"/></PreferencesData>");
    PreferencesData::getInstance()->getInt ("ListHeight", 0);
    delete PreferencesData::getInstance();

    const auto text = file().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_EQ (load()->getInt ("ListHeight", 0), 30);
}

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

// Each would be accepted, or overflow the parser's stack, if it reached it.
TEST_P (RefusedPreferencesFileTest, StartsFromDefaultsWithoutParsing)
{
    writeFile ("<PreferencesData><ListHeight Value=\"30\"/>" + GetParam().content() + "</PreferencesData>");

    auto prefs = load();

    EXPECT_EQ (prefs->getInt ("ListHeight", -1), -1);
}

INSTANTIATE_TEST_SUITE_P (Contents, RefusedPreferencesFileTest,
                          ::testing::Values (RefusedFile { "ThirtyThousandLevels", [] { return nestedElements (30000); } },
                                             RefusedFile { "DeepWithinTheSizeBound", [] { return nestedElements (9000); } },
                                             RefusedFile { "SeventeenLevels", [] { return nestedElements (16); } },
                                             RefusedFile { "LargeButFlat", [] { return "<Padding Value=\"" + juce::String::repeatedString ("x", 70000) + "\"/>"; } }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PreferencesDataTest, NestingIsCountedByElementsOnly)
{
    // Sixteen levels with the root, and markup-like text that opens none.
    writeFile ("<?xml version=\"1.0\"?><!-- <a><a><a> --><PreferencesData><ListHeight Value=\"30\" Note=\"<a>\"/>"
               + nestedElements (15) + "<![CDATA[<a><a>]]><Empty/></PreferencesData>");

    EXPECT_EQ (load()->getInt ("ListHeight", -1), 30);
}

TEST_F (PreferencesDataTest, AFifoInPlaceOfTheFileDoesNotBlockStartUp)
{
    file().getParentDirectory().createDirectory();
    ASSERT_EQ (::mkfifo (file().getFullPathName().toRawUTF8(), 0600), 0);

    auto loading = std::async (std::launch::async, [] { return load()->getInt ("ListHeight", -1); });

    if (loading.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
    {
        // Lets the waiting open return, so that the test ends.
        const auto writer = ::open (file().getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        ::close (writer);
        FAIL() << "loading waited for a writer of the FIFO";
    }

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
    writeFile ("<PreferencesData><" + key + " Value=\"" + c.stored + "\"/></PreferencesData>");

    {
        auto prefs = load();
        EXPECT_EQ (prefs->getInt (key, -99), c.read);
    }

    EXPECT_EQ (load()->getInt (key, -99), c.read) << "and so written back";
}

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

    EXPECT_EQ (prefs->getInt ("ListHeight", 0), 0);
    EXPECT_EQ (prefs->getInt ("MainWindowPositionX", -1), -1);
}
}
