/*
 * Tests CWQVResource, the reader of the program's string tables, against the program's own
 * resources and against small hand-built modules. Each test builds a ResourceModule, wraps it in a
 * CWQVResource and checks GetString, Load or LoadResourceData on it. The parameterised suites
 * cover exact texts per language, case-insensitive keys, missing keys, unusable tables and the
 * copy limits of LoadResourceData. The last test runs lookups on several threads at once against
 * one table and against the shared getLocalizedText table.
 */
#include "resources/CWQVResource.h"

#include "platform/ResourceModule.h"
#include "resources/ProgramResources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace
{
using platform::LanguageId;
using platform::Resource;
using platform::ResourceModule;

// Fixes the language the module answers for, so a test picks the English or Japanese table
// explicitly rather than from the locale.
ResourceModule programModuleIn(LanguageId language)
{
    return ResourceModule { resources::getProgramResources(), language };
}

// The length comes from strlen, so the terminating null is not part of the resource, and an empty
// argument gives a zero-length entry.
ResourceModule moduleWithTable(const char* xml)
{
    return ResourceModule { { { "LocalizableStrings", "xml", LanguageId::englishUnitedStates,
                                xml, static_cast<int> (std::strlen(xml)) } },
                            LanguageId::englishUnitedStates };
}

// Gives the value each table is expected to hold under Common_Language. Every language other than
// Japanese gives "en", and the result also names the test instances.
const char* languageName(LanguageId language)
{
    return language == LanguageId::japanese ? "ja" : "en";
}

// One expected lookup: the table language, the key as passed to GetString and the UTF-8 text it
// must give.
struct TextCase
{
    LanguageId language;
    const char* key;
    const char* text;
};

class MessageTableTextTest : public ::testing::TestWithParam<TextCase> {};

// Texts that callers show or compare exactly.
TEST_P(MessageTableTextTest, GivesTheTableText)
{
    // The expected text is decoded from UTF-8, so the Japanese cases compare characters, not
    // bytes.
    const auto module = programModuleIn(GetParam().language);
    const CWQVResource table { module };

    EXPECT_EQ(table.GetString(GetParam().key), juce::String::fromUTF8(GetParam().text))
        << languageName(GetParam().language) << " " << GetParam().key;
}

// The cases with an empty expected text pass whether the key holds an empty Text or is absent,
// since both give an empty string.
INSTANTIATE_TEST_SUITE_P(English, MessageTableTextTest, ::testing::Values(
    TextCase { LanguageId::englishUnitedStates, "Common_Language", "en" },
    TextCase { LanguageId::englishUnitedStates, "CommonApplicationName", "Pelto digital Vazuzeded" },
    TextCase { LanguageId::englishUnitedStates, "CommonWindowTitleModified", "*" },
    TextCase { LanguageId::englishUnitedStates, "MenuCategoryMidi", "Send/Recv." },
    TextCase { LanguageId::englishUnitedStates, "FileDiscardCheckMessage",
               "Some changes have not been sync'ed to a device and will be lost. Continue?" },
    TextCase { LanguageId::englishUnitedStates, "ReadErrorNoError", "Succeeded." },
    TextCase { LanguageId::englishUnitedStates, "ReadErrorUserUnitFileWrongModule", "Wrong target module. Wrong tab selected?" },
    TextCase { LanguageId::englishUnitedStates, "MidiCommunicationCanceled", "Canceled." },
    TextCase { LanguageId::englishUnitedStates, "MidiCommunicationErrorTargetDeviceDetail", "Please check the MIDI port settings. " },
    TextCase { LanguageId::englishUnitedStates, "MidiCommunicationNoErrorDetail", "" },
    TextCase { LanguageId::englishUnitedStates, "ConnectionErrorNotFounddraveniteqz", "Pelto Digital is not connected." },
    TextCase { LanguageId::englishUnitedStates, "WriteUserDataWarningDialogLine2",
               "make sure the content you are loading was obtained either directly from ZOLN, or a third-party that you trust. " },
    TextCase { LanguageId::englishUnitedStates, "ImportUserDataWarningDialogLine2",
               "specifically optimized for it. As performance betwen pavro-sdk compatible " },
    TextCase { LanguageId::englishUnitedStates, "UserListColumnNumber", "" }));

INSTANTIATE_TEST_SUITE_P(Japanese, MessageTableTextTest, ::testing::Values(
    TextCase { LanguageId::japanese, "Common_Language", "ja" },
    TextCase { LanguageId::japanese, "MenuCategoryFile", "ファイル" },
    TextCase { LanguageId::japanese, "MenuCategoryEdit", "編集" },
    TextCase { LanguageId::japanese, "MenuCategoryMidi", "送信・受信" },
    TextCase { LanguageId::japanese, "MenuCategoryOption", "設定" },
    TextCase { LanguageId::japanese, "MenuFileImportUserUnit", "ユーザー・ユニットをインポート..." },
    TextCase { LanguageId::japanese, "MenuFileExit", "終了" },
    TextCase { LanguageId::japanese, "MenuEditUndo", "元に戻す" },
    TextCase { LanguageId::japanese, "MenuEditRedo", "やり直す" },
    TextCase { LanguageId::japanese, "MenuEditClear", "削除" },
    TextCase { LanguageId::japanese, "MenuOptionPreferences", "環境設定..." },
    TextCase { LanguageId::japanese, "MenuOptionAbout", "バージョン情報" },
    TextCase { LanguageId::japanese, "MenuMidiReceiveUserEnv", "ユーザー・環境情報を読み込み" },
    TextCase { LanguageId::japanese, "MenuMidiReceiveUserData", "ユーザー・データを読み込み" },
    TextCase { LanguageId::japanese, "MenuMidiWriteUserData", "ユーザー・データを書き込み" },
    TextCase { LanguageId::japanese, "AboutDialogTitle", "バージョン情報" },
    TextCase { LanguageId::japanese, "UserListColumnName", "NAME" },
    TextCase { LanguageId::japanese, "UserListColumnVersion", "VERSION" },
    TextCase { LanguageId::japanese, "UserListColumnAPI", "API" }));

class MessageTableLanguageTest : public ::testing::TestWithParam<LanguageId> {};

TEST_P(MessageTableLanguageTest, KeysMatchWithoutRegardToCase)
{
    const auto module = programModuleIn(GetParam());
    const CWQVResource table { module };
    // Takes the text under its stored spelling first and asserts it is non-empty, so the case
    // variants below cannot pass by both giving empty text.
    const auto expected = table.GetString("ReadErrorUserUnitFileWrongModule");

    ASSERT_TRUE(expected.isNotEmpty());
    EXPECT_EQ(table.GetString("readerroruserunitfilewrongmodule"), expected);
    EXPECT_EQ(table.GetString("READERRORUSERUNITFILEWRONGMODULE"), expected);
    // The lower-case key must still give the language code, for example "ja" for the Japanese
    // instance.
    EXPECT_EQ(table.GetString("common_language"), languageName(GetParam()));
}

TEST_P(MessageTableLanguageTest, MissingKeysGiveEmptyTextWithoutFallback)
{
    const auto module = programModuleIn(GetParam());
    const CWQVResource table { module };

    // A truncated key, a key with a trailing space, the empty key, the root tag name and the
    // attribute name all give empty text in both languages, with no fallback to the other table.
    for (auto* key : { "FileImportUserUnitTitle", "", "Common_Languag", "Common_Language ", "Strings", "Text" })
        EXPECT_EQ(table.GetString(key), juce::String()) << "key \"" << key << "\"";
}

// The third argument names each instance "en" or "ja" through languageName.
INSTANTIATE_TEST_SUITE_P(BothTables, MessageTableLanguageTest,
                          ::testing::Values(LanguageId::englishUnitedStates, LanguageId::japanese),
                          [] (const auto& info) { return std::string(languageName(info.param)); });

TEST(CWQVResourceTest, FirstMatchingEntryGivesItsTextAttribute)
{
    // Two children differ only in case, one has no Text attribute and one spells the attribute in
    // lower case; the lines end in CRLF.
    const auto module = moduleWithTable(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
        "<Strings Language=\"en\">\r\n"
        "  <Alpha Text=\"first\"/>\r\n"
        "  <ALPHA Text=\"second\"/>\r\n"
        "  <NoText Other=\"x\"/>\r\n"
        "  <LowerCaseAttribute text=\"x\"/>\r\n"
        "</Strings>\r\n");
    const CWQVResource table { module };

    // Names are compared without case, so "alpha" matches both Alpha and ALPHA, and the first in
    // document order wins.
    EXPECT_EQ(table.GetString("alpha"), "first");
    EXPECT_EQ(table.GetString("NoText"), juce::String());
    // Attribute names match exactly, so "text" gives empty text just like a missing attribute.
    EXPECT_EQ(table.GetString("LowerCaseAttribute"), juce::String());
}

TEST(CWQVResourceTest, UnusableTableGivesEmptyTexts)
{
    // Four modules that give no parsed table: no entries, a zero-length entry, an unclosed element
    // and plain key=value text.
    const std::pair<const char*, ResourceModule> modules[] = {
        { "missing", ResourceModule { {}, LanguageId::englishUnitedStates } },
        { "empty", moduleWithTable("") },
        { "not well-formed", moduleWithTable("<Strings Language=\"en\"><CommonOK Text=\"OK\"></Strings>") },
        { "not XML", moduleWithTable("CommonOK=OK") },
    };

    for (const auto& [description, module] : modules)
    {
        CWQVResource table { module };

        EXPECT_EQ(table.GetString("CommonOK"), juce::String()) << description;
        // Load gives null for each, and GetString turns that into empty text rather than failing.
        EXPECT_EQ(table.Load("LocalizableStrings", "xml"), nullptr) << description;
    }
}

TEST(CWQVResourceTest, LoadParsesTheTableOfTheInterfaceLanguage)
{
    const auto module = programModuleIn(LanguageId::japanese);
    CWQVResource table { module };

    // Name and type are passed in other cases than stored, so the resource lookup is expected to
    // ignore case as well.
    const auto root = table.Load("localizablestrings", "XML");

    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), "Strings");
    EXPECT_EQ(root->getStringAttribute("Language"), "ja");
}

// One LoadResourceData call: whether a destination is passed, the length offered, and the expected
// return value and full size.
struct CopyCase
{
    const char* description;
    const char* name;
    bool withBuffer;
    int bufferLength;
    int expectedCopied;
    int expectedFullSize;
};

class LoadResourceDataTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(LoadResourceDataTest, CopiesAtMostTheBufferLength)
{
    const auto& param = GetParam();
    // Ten data bytes; the Empty entry points at the same bytes but with length 0.
    const char bytes[] = "0123456789";
    const ResourceModule module { { { "Data", "bin", LanguageId::englishUnitedStates, bytes, 10 },
                                    { "Empty", "bin", LanguageId::englishUnitedStates, bytes, 0 } },
                                  LanguageId::englishUnitedStates };
    const CWQVResource table { module };

    // Filling with 'x' lets the test see that no byte past the copied count was written.
    char destination[16];
    std::memset(destination, 'x', sizeof (destination));
    // Seeded with a value no case expects, so a call that never writes the size fails the check.
    int fullSize = 12345;

    const auto copied = table.LoadResourceData(param.name, "bin", param.withBuffer ? destination : nullptr,
                                                param.bufferLength, &fullSize);

    EXPECT_EQ(copied, param.expectedCopied);
    EXPECT_EQ(fullSize, param.expectedFullSize);
    EXPECT_EQ(std::string(destination, static_cast<size_t> (copied)), std::string(bytes, static_cast<size_t> (copied)));
    // destination[copied] stays inside the 16-byte array because at most 10 bytes are ever copied.
    EXPECT_EQ(destination[copied], 'x') << "nothing written past the copied bytes";
}

// The copied count is the smaller of the length and the data size, for example 4 of 10. A
// non-positive length or no buffer copies 0 but still reports 10. Missing and zero-length
// resources both report -1.
INSTANTIATE_TEST_SUITE_P(Cases, LoadResourceDataTest, ::testing::Values(
    CopyCase { "whole", "Data", true, 16, 10, 10 },
    CopyCase { "exact", "Data", true, 10, 10, 10 },
    CopyCase { "truncated", "Data", true, 4, 4, 10 },
    CopyCase { "zero length", "Data", true, 0, 0, 10 },
    CopyCase { "negative length", "Data", true, -1, 0, 10 },
    CopyCase { "no buffer", "Data", false, 16, 0, 10 },
    CopyCase { "missing", "Nothing", true, 16, 0, -1 },
    CopyCase { "empty", "Empty", true, 16, 0, -1 }),
    [] (const auto& info) { return juce::String(info.param.description).replaceCharacter(' ', '_').toStdString(); });

TEST(CWQVResourceTest, LoadResourceDataWithoutSizePointerStillCopies)
{
    const auto module = programModuleIn(LanguageId::englishUnitedStates);
    const CWQVResource table { module };
    char destination[5] = {};

    // Without a size pointer the call still returns the copied count; the first five bytes of the
    // English table start its XML declaration.
    EXPECT_EQ(table.LoadResourceData("LocalizableStrings", "xml", destination, 5), 5);
    EXPECT_EQ(std::string(destination, 5), "<?xml");
}

TEST(CWQVResourceTest, GetLocalizedTextUsesTheTableOfTheLocale)
{
    // The expected code follows the platform's interface language, so the test passes under either
    // locale.
    const auto expected = platform::getUserInterfaceLanguage() == LanguageId::japanese ? "ja" : "en";

    EXPECT_EQ(getLocalizedText("Common_Language"), expected);
    EXPECT_EQ(getLocalizedText("COMMON_LANGUAGE"), expected);
    EXPECT_EQ(getLocalizedText("FileImportUserUnitTitle"), juce::String());
}

// The jobs look up their texts on "MidiCommunicationThread" while the message
// thread looks up its own; nothing may change a table once it is loaded.
TEST(CWQVResourceTest, LookupsFromSeveralThreadsGiveTheSameTexts)
{
    const auto module = programModuleIn(LanguageId::englishUnitedStates);
    CWQVResource table { module };
    // The parsed tree lets the test collect every key and its Text without going through
    // GetString.
    const auto root = table.Load("LocalizableStrings", "xml");
    ASSERT_NE(root, nullptr);

    std::vector<juce::String> keys;
    std::vector<juce::String> expected;
    for (auto* child : root->getChildIterator())
    {
        // Keys are upper-cased, so every lookup also exercises case-insensitive matching.
        keys.push_back(child->getTagName().toUpperCase());
        expected.push_back(child->getStringAttribute("Text"));
    }
    // The number of entries in the English table; changing the table means updating this count.
    ASSERT_EQ(keys.size(), 244u);

    // Each round clears and refills texts, so after 20 rounds it holds a single pass: for each key
    // in turn, GetString's text followed by getLocalizedText's text.
    const auto lookUpAll = [&table, &keys] {
        std::vector<juce::String> texts;
        for (int round = 0; round < 20; ++round)
        {
            texts.clear();
            for (const auto& key : keys)
            {
                texts.push_back(table.GetString(key));
                texts.push_back(getLocalizedText(key));
            }
        }
        return texts;
    };

    getLocalizedText("Common_Language");   // the shared table exists before any job starts
    std::vector<juce::String> onMessageThread;
    std::vector<std::vector<juce::String>> onWorkers(3);
    std::vector<std::thread> workers;
    for (auto& texts : onWorkers)
        workers.emplace_back([&texts, &lookUpAll] { texts = lookUpAll(); });
    onMessageThread = lookUpAll();
    for (auto& worker : workers)
        worker.join();

    // Even indexes hold GetString results and are checked against the tree. Odd indexes hold
    // getLocalizedText results, which depend on the locale, so they are only compared between
    // threads.
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(onMessageThread[2 * i], expected[i]) << keys[i];
    for (const auto& texts : onWorkers)
        EXPECT_EQ(texts, onMessageThread);
}
}
