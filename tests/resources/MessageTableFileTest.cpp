/*
 * Checks the two embedded message tables, English and Japanese, once as raw bytes and once as
 * parsed XML. The parameterised suite runs each check on both tables: the exact opening and
 * closing bytes, valid UTF-8 with CR LF line ends and no ampersand or tab, a root holding only
 * elements with one Text attribute, and a key set equal to expectedKeys with no key repeated even
 * ignoring case. Two further tests compare the tables with each other: the same keys in the same
 * spelling, and Japanese texts that differ from the English ones unless both are empty or the key
 * is listed as shown alike. bytesOf, parse and keysOf are the shared ways in to a table.
 */
#include "PeltoBinaryData.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <set>
#include <string>

// The two embedded message tables, checked byte by byte and key by key.
namespace
{
// Every key a table must hold; it is compared ignoring case, so the exact spelling is checked only
// between the two tables, never against this list, and the count at the key test must change
// whenever a key is added or dropped here.
const char* const expectedKeys[] = {
    "Common_Language", "CommonApplicationName", "CommonErrorDialogTitle", "CommonOK", "CommonCancel",
    "CommonYes", "CommonNo", "CommonUntitledFileName", "CommonWindowTitleModified", "CommonClose",
    "CommonInternalError", "CommonImport", "CommonClear",

    "MenuCategoryFile", "MenuCategoryEdit", "MenuCategoryMidi", "MenuCategoryOption",
    "MenuFileImportUserUnit", "MenuFileExit", "MenuEditUndo", "MenuEditRedo", "MenuEditClear",
    "MenuMidiReceiveUserEnv", "MenuMidiReceiveUserData", "MenuMidiWriteUserData", "MenuOptionPreferences",
    "MenuOptionAbout", "MenuFileNew", "MenuFileOpen", "MenuFileSave", "MenuFileSaveAs",
    "MenuFileLoadProgram", "MenuFileSaveProgram", "MenuFileLoadTuning", "MenuFileSaveTuning",
    "MenuFileImportTuningWindow", "MenuFileImportTuning", "MenuFileImportTuningMap", "MenuFileExportTuning",
    "MenuFileImportPresetFile", "MenuFileSavePreset", "MenuFileImportVoicingEditorFile",
    "MenuFileTuningTemplate", "MenuEditCut", "MenuEditCopy", "MenuEditPaste", "MenuMidiReceiveLibrary",
    "MenuMidiWriteLibrary", "MenuMidiReceiveProgram", "MenuMidiWriteProgram", "MenuMidiReceiveTuning",
    "MenuMidiWriteTuning", "MenuEditProgramName", "MenuEditProgramTuning", "MenuMidiTransCurrentTuning",
    "MenuOptionOpenPresetWindow", "MenuOptionInit", "Menu_Quit",

    "StartupFailedToStartApplication", "StartupFailedToLaunchCoreMidiServer",

    "FileOpenLibraryTitle", "FileSaveLibraryTitle", "FileLoadProgramTitle", "FileSaveProgramTitle",
    "FileLoadTuneScaleTitle", "FileSaveTuneScaleTitle", "FileLoadTuneOctTitle", "FileSaveTuneOctTitle",
    "FileImportTuneScaleTitle", "FileImportTuneMapScaleTitle", "FileExportTuneScaleTitle",
    "FileImportTuneOctTitle", "FileImportTuneMapOctTitle", "FileExportTuneOctTitle", "FileSavePresetTitle",
    "FileImportPresetTitle", "FileImportVeTitle",

    "ReadErrorNoError", "ReadErrorOpenFile", "ReadErrorInvalidType", "ReadErrorInvalidType1",
    "ReadErrorInvalidType2", "ReadErrorInvalidType3", "ReadErrorInvalidType4", "ReadErrorInvalidType5",
    "ReadErrorInvalidType6", "ReadErrorInvalidType7", "ReadErrorInvalidType8", "ReadErrorReadData",
    "ReadErrorDifferentTargetDevice", "ReadErrorFailedToUncompressZipFile",
    "ReadErrorFailedToParseXmlDocument", "ReadErrorInvalidXmlDocument", "ReadErrorFailedToReadUserUnitFile",
    "ReadErrorInvalidUserUnitFile", "ReadErrorInvalidModuleForUserUnitFile",
    "ReadErrorUserUnitFileMissingManifest", "ReadErrorUserUnitFileMissingPayload",
    "ReadErrorFailedToParseUserUnitManifest", "ReadErrorFailedToParseUserUnitData",
    "ReadErrorFailedToImportUserUnitData", "ReadErrorFailedToFindFreeModFXSlot",
    "ReadErrorFailedToFindFreeDelFXSlot", "ReadErrorFailedToFindFreeRevFXSlot",
    "ReadErrorFailedToFindFreeOscSlot", "ReadErrorUserUnitFileWrongModule", "ReadErrorUnreadableFileName",
    "ReadErrorUnreadableFolderName", "ReadErrorFileOnAnotherComputer", "ReadErrorNotALocalFileAddress",
    "ReadErrorZeroByteInFileAddress", "ReadErrorChooserCannotNameFile", "ReadErrorInvalidProgramNumber",
    "ReadErrorFavoriteDataMissing", "ReadErrorProgramDataMissing", "ReadErrorTuneScaleDataMissing",
    "ReadErrorTuneOctDataMissing", "ReadErrorScalaDataMissing", "ReadErrorPresetInformationMissing",
    "ReadErrorFailedToReadFavoriteData", "ReadErrorFailedToReadProgramBinary",
    "ReadErrorFailedToReadTuneScaleBinary", "ReadErrorFailedToReadTuneOctBinary",
    "ReadErrorFailedToReadProgramInformation", "ReadErrorFailedToReadTuneScaleInformation",
    "ReadErrorFailedToReadTuneOctInformation", "ReadErrorFailedToReadPresetInformation",
    "ReadErrorFailedToImportPresetData", "ReadErrorFailedToImportScalaData",
    "ReadErrorFailedToImportMapData",

    "WriteErrorNoError", "WriteErrorDeleteFile", "WriteErrorOpenFile", "WriteErrorWriteData",

    "ConnectionReceiveUserDataTitle", "ConnectionWriteUserDataTitle", "ConnectionDialogTitle",
    "ConnectionReceiveLibraryTitle", "ConnectionWriteLibraryTitle", "ConnectionReceiveAllProgramTitle",
    "ConnectionWriteAllProgramTitle", "ConnectionReceiveAllTuneScaleTitle",
    "ConnectionWriteAllTuneScaleTitle", "ConnectionReceiveAllTuneOctTitle", "ConnectionWriteAllTuneOctTitle",
    "ConnectionReceiveSelectedProgramTitle", "ConnectionWriteSelectedProgramTitle",
    "ConnectionReceiveProgramTitle", "ConnectionWriteProgramTitle", "ConnectionReceiveTuneScaleTitle",
    "ConnectionWriteTuneScaleTitle", "ConnectionReceiveTuneOctTitle", "ConnectionWriteTuneOctTitle",
    "ConnectionReceiveCurrentProgramTitle", "ConnectionTransmitCurrentProgramTitle",

    "ConnectionErrorNotFounddraveniteqz", "ConnectionErrorFailedToOpenPort",

    "MidiCommunicationNoError", "MidiCommunicationCanceled", "MidiCommunicationErrorTimeout",
    "MidiCommunicationErrorFailedToOpenDialog", "MidiCommunicationErrorTargetDevice",
    "MidiCommunicationErrorReceiveNakOnReceive", "MidiCommunicationErrorReceiveNakOnWrite",
    "MidiCommunicationErrorReceiveWriteError", "MidiCommunicationErrorMessageBroken",
    "MidiCommunicationErrorReceiveUserCommErr", "MidiCommunicationErrorZolnUsbMidiDriver",
    "MidiCommunicationErrorZolnUsbMidiDriverTitle", "MidiCommunicationNoErrorDetail",
    "MidiCommunicationErrorFailedToOpenDialogDetail", "MidiCommunicationErrorTimeoutDetail",
    "MidiCommunicationErrorTargetDeviceDetail", "MidiCommunicationErrorReceiveNakOnReceiveDetail",
    "MidiCommunicationErrorReceiveNakOnWriteDetail", "MidiCommunicationErrorReceiveWriteErrorDetail",
    "MidiCommunicationErrorMessageBrokenDetail", "MidiCommunicationErrorReceiveUserCommErrDetail",
    "MidiCommunicationCanceledDetail",

    "CommunicationProcessReceiveUserData", "CommunicationProcessWriteUserData",
    "CommunicationProcessReceiveLibrary", "CommunicationProcessReceiveSelectedProgram",
    "CommunicationProcessWriteLibrary", "CommunicationProcessWriteSelectedProgram",
    "CommunicationProcessReceiveCurrentProgram", "CommunicationProcessTransmitCurrentProgram",
    "WriteUserDataDeviceOrderUnknown",

    "FileDescriptionLibrary", "FileDescriptionProgram", "FileDescriptionVE",

    "TooltipBrowserBack", "TooltipBrowserForward", "TooltipBrowserRefresh", "TooltipBrowserOpenInBrowser",

    "FileDiscardCheckTitle", "FileDiscardCheckMessage",

    "PreferencesDialogTitle", "PreferencesDialogGroupMidiPort", "PreferencesDialogGroupOther",
    "PreferencesDialogMidiPortManualSetting", "PreferencesDialogMidiInPort", "PreferencesDialogMidiOutPort",
    "PreferencesDialogAutoReceive", "PreferencesDialogWarningBeforeWriting", "PreferencesDialogFontSize",

    "AboutDialogTitle", "ImportTuningDialogTitle", "TuningTemplateDialogTitle", "PresetWindowTitle",
    "PresetInformationEditTitle",

    "WriteWarningDialogTitle", "WriteWarningDialogDontConfirmNext", "WriteWarningDialogLine1",
    "WriteWarningDialogLine2",

    "WriteUserDataWarningDialogTitle", "WriteUserDataWarningDialogDontConfirmNext",
    "WriteUserDataWarningDialogLine1", "WriteUserDataWarningDialogLine2", "WriteUserDataWarningDialogLine3",
    "WriteUserDataWarningDialogLine4", "WriteUserDataWarningDialogOk",

    "ImportUserDataWarningDialogTitle", "ImportUserDataWarningDialogDontConfirmNext",
    "ImportUserDataWarningDialogLine1", "ImportUserDataWarningDialogLine2",
    "ImportUserDataWarningDialogLine3", "ImportUserDataWarningDialogLine4", "ImportUserDataWarningDialogOk",

    "ProgramListColumnNumber", "ProgramListColumnProgramName", "ProgramListColumnCategory",
    "ProgramListColumnLike", "ProgramListColumnTimbType", "ProgramListColumnModAssign",
    "ProgramListColumnMultiType", "ProgramListColumnExpMain", "ProgramListColumnVco1Wave",
    "ProgramListColumnVco2Wave", "ProgramListColumnScaleSet",

    "UserListColumnName", "UserListColumnVersion", "UserListColumnAPI", "UserListColumnNumber",};

// One embedded table: its language code, which is also the expected Language attribute and
// Common_Language text, and its bytes with their count.
struct TableFile
{
    const char* language;
    const char* data;
    // Byte count of data; every helper passes it along instead of looking for a terminating zero.
    int size;
};

// Parameters for the suite; the pair tests also rely on this order, taking index 0 as English and
// index 1 as Japanese.
const TableFile tableFiles[] = {
    { "en", PeltoBinaryData::LocalizableStrings_en_xml, PeltoBinaryData::LocalizableStrings_en_xmlSize },
    { "ja", PeltoBinaryData::LocalizableStrings_ja_xml, PeltoBinaryData::LocalizableStrings_ja_xmlSize },
};

// Copies exactly size bytes, so the byte checks also see any embedded zero and whatever follows
// the last tag.
std::string bytesOf(const TableFile& file)
{
    return std::string(file.data, static_cast<size_t> (file.size));
}

// Decodes the bytes as UTF-8 with their size and parses them; JUCE answers null when the text is
// not well-formed XML, which each caller asserts against before use.
std::unique_ptr<juce::XmlElement> parse(const TableFile& file)
{
    return juce::XmlDocument::parse(juce::String::fromUTF8(file.data, file.size));
}

// Tag names of the root's children in document order; a vector keeps repeats, so the duplicate and
// count checks can see them.
std::vector<juce::String> keysOf(const juce::XmlElement& root)
{
    std::vector<juce::String> keys;

    for (auto* child : root.getChildIterator())
        keys.push_back(child->getTagName());

    return keys;
}

// Fixture with no state; each test reaches its table through GetParam().
class MessageTableFileTest : public ::testing::TestWithParam<TableFile> {};

TEST_P(MessageTableFileTest, StartsWithDeclarationBlankLineAndRoot)
{
    const auto bytes = bytesOf(GetParam());
    // For "en" this is the XML declaration, CR LF, an empty CR LF line, then <Strings
    // Language="en"> and CR LF; comparing from byte 0 also rules out a byte-order mark or anything
    // else before the declaration.
    const auto start = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Strings Language=\"")
                       + GetParam().language + "\">\r\n";

    EXPECT_EQ(bytes.substr(0, start.size()), start) << "no byte-order mark, declaration, blank line, root";
    // "</Strings>" plus CR LF is 12 bytes, so the file must end right after the closing root tag
    // with exactly one line end.
    EXPECT_EQ(bytes.substr(bytes.size() - 12), "</Strings>\r\n");
}

TEST_P(MessageTableFileTest, IsUtf8WithCrLfLineEndsAndNoEscapes)
{
    const auto bytes = bytesOf(GetParam());

    // Validates the whole buffer up to size, not only up to a first zero byte.
    EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(GetParam().data, GetParam().size));

    // Each LF must follow a CR and each CR must precede an LF, so only CR LF line ends pass;
    // ASSERT stops at the first offender instead of reporting every line of a file saved with
    // other line ends.
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] == '\n')
        {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
        }
        else if (bytes[i] == '\r')
        {
            ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at byte " << i;
        }
    }

    // With no ampersand there is no escaping anywhere, so each text reads the same in the raw file
    // as after parsing.
    EXPECT_EQ(bytes.find('&'), std::string::npos) << "no character references or entities";
    EXPECT_EQ(bytes.find('\t'), std::string::npos);
}

TEST_P(MessageTableFileTest, HoldsOneEmptyElementWithTextPerKey)
{
    const auto root = parse(GetParam());
    ASSERT_NE(root, nullptr);

    // The root must be named Strings and carry only its Language attribute, which must equal the
    // table's code.
    EXPECT_EQ(root->getTagName(), "Strings");
    EXPECT_EQ(root->getNumAttributes(), 1);
    EXPECT_EQ(root->getStringAttribute("Language"), GetParam().language);

    // Each child must be an element with no children and exactly one attribute, Text; SCOPED_TRACE
    // puts the key into any failure message.
    for (auto* child : root->getChildIterator())
    {
        SCOPED_TRACE(child->getTagName().toStdString());
        EXPECT_FALSE(child->isTextElement());
        EXPECT_EQ(child->getNumChildElements(), 0);
        EXPECT_EQ(child->getNumAttributes(), 1);
        EXPECT_TRUE(child->hasAttribute("Text"));
    }

    // Common_Language holds the table's own code as its text, for example "ja" in the Japanese
    // table.
    EXPECT_EQ(root->getChildByName("Common_Language")->getStringAttribute("Text"), GetParam().language);
}

TEST_P(MessageTableFileTest, HoldsExactlyTheExpectedKeysOnceEach)
{
    const auto root = parse(GetParam());
    ASSERT_NE(root, nullptr);

    // Keys are lowered before insertion, so two keys differing only in case, such as CommonOK and
    // CommonOk, count as a repeat.
    std::set<juce::String> seenIgnoringCase;

    for (const auto& key : keysOf(*root))
        EXPECT_TRUE(seenIgnoringCase.insert(key.toLowerCase()).second) << "repeated key " << key;

    std::set<juce::String> expected;

    for (auto* key : expectedKeys)
        expected.insert(juce::String(key).toLowerCase());

    // The expected list itself must hold 244 keys that stay distinct ignoring case.
    EXPECT_EQ(expected.size(), 244u);
    // Equal sets mean no key is missing and none is extra, ignoring case.
    EXPECT_EQ(seenIgnoringCase, expected);
    // With no repeat found above, 244 children means each expected key appears exactly once.
    EXPECT_EQ(keysOf(*root).size(), 244u);
}

// Runs every TEST_P on both tables; the name generator appends the language code, so failures read
// as .../en or .../ja.
INSTANTIATE_TEST_SUITE_P(BothTables, MessageTableFileTest, ::testing::ValuesIn(tableFiles),
                          [] (const auto& info) { return std::string(info.param.language); });

// Compares exact spelling, which the per-table test leaves out by lowering case; the sets ignore
// the order within each file.
TEST(MessageTablePairTest, BothTablesHoldTheSameKeysInTheSameSpelling)
{
    const auto english = parse(tableFiles[0]);
    const auto japanese = parse(tableFiles[1]);
    ASSERT_NE(english, nullptr);
    ASSERT_NE(japanese, nullptr);

    const auto englishKeys = keysOf(*english);
    const auto japaneseKeys = keysOf(*japanese);

    EXPECT_EQ(std::set<juce::String> (englishKeys.begin(), englishKeys.end()),
               std::set<juce::String> (japaneseKeys.begin(), japaneseKeys.end()));
}

// Walks the English entries only; a key present only in the Japanese table is left to the key
// comparison above.
TEST(MessageTablePairTest, JapaneseTableTranslatesEveryText)
{
    const auto english = parse(tableFiles[0]);
    const auto japanese = parse(tableFiles[1]);
    ASSERT_NE(english, nullptr);
    ASSERT_NE(japanese, nullptr);

    // Shown alike in both languages: codes, symbols, names and port labels.
    const std::set<juce::String> sameInBoth { "CommonApplicationName", "CommonOK", "CommonWindowTitleModified",
                                              "PreferencesDialogMidiInPort", "PreferencesDialogMidiOutPort",
                                              "UserListColumnName", "UserListColumnVersion", "UserListColumnAPI" };

    for (auto* entry : english->getChildIterator())
    {
        const auto key = entry->getTagName();
        const auto englishText = entry->getStringAttribute("Text");
        // Looked up by exact name; the ASSERT ends the test at the first English key missing from
        // the Japanese table.
        const auto* japaneseEntry = japanese->getChildByName(key);
        ASSERT_NE(japaneseEntry, nullptr) << key;
        const auto japaneseText = japaneseEntry->getStringAttribute("Text");

        // Three cases: an empty English text must stay empty, a listed key must match exactly, and
        // any other key must differ, so an English text copied untranslated into the Japanese
        // table fails.
        if (englishText.isEmpty())
        {
            EXPECT_TRUE(japaneseText.isEmpty()) << key;
        }
        else if (sameInBoth.count(key) > 0)
        {
            EXPECT_EQ(japaneseText, englishText) << key;
        }
        else
        {
            EXPECT_NE(japaneseText, englishText) << key;
        }
    }
}
}
