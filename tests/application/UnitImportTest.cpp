/*
 * Tests the two ways a unit file gets into the live user data: FileAccessProcessor's
 * importUserUnitIntoSlot, which a drop uses with a given slot and pane module, and importUserUnit,
 * which the menu uses and which picks the slot itself. Each parameterised suite pairs
 * UnitImportTest with a constant case table, and its instantiation names every instance after the
 * case's name field, as PrintTo does in failure output. Tests check the returned ReadError, the
 * slot state, the undo history, the stored warning preference and whether a dialog came up. Dialog
 * answers are registered before the call that shows the dialog. The warning component and the
 * read-error alert are also tested directly.
 */
#include "UnitImportFixture.h"

#include "application/FileAccessProcessor.h"
#include "application/ImportUserDataWarningComponent.h"
#include "application/ReadErrorAlert.h"
#include "support/FileUriOf.h"
#include "support/WatchedFifo.h"
#include "ui/SelectedTabStatus.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
using namespace pelto_import_test;
using pelto_test::UnitArchiveBuilder;
using pelto_test::UnitManifest;
using Compression = UnitArchiveBuilder::Compression;

class UnitImportTest : public UnitImportFixture
{
protected:
    // Turns the file into a URI with fileUriOf, so both overloads hand the processor a URI string,
    // as the menu import gets one.
    static ReadError importIntoSlot (const juce::File& file, int slot, int moduleCode)
    {
        return importIntoSlot (pelto_test::fileUriOf (file), slot, moduleCode);
    }

    // Passes the URI through unchanged, so tests can give hand-made, relative or malformed
    // addresses. A new processor is made for each call.
    static ReadError importIntoSlot (const juce::String& fileUri, int slot, int moduleCode)
    {
        return zarnet_application::FileAccessProcessor().importUserUnitIntoSlot (fileUri, slot, moduleCode);
    }

    // No slot or module is given; the tests below expect slot 0 of the osc bank when that bank is
    // empty.
    static ReadError importThroughTheMenu (const juce::String& fileUri)
    {
        return zarnet_application::FileAccessProcessor().importUserUnit (fileUri);
    }
};

// Into a given slot, as a drop does it.
class ImportIntoSlotTest : public UnitImportTest,
                           public ::testing::WithParamInterface<Bank>
{
};

// Slot 3 is filled by occupy, outside the undo history, so the only undo step afterwards is the
// import. Empty slots 2 and 4 show the import touched no neighbour.
TEST_P (ImportIntoSlotTest, ReplacesTheSlotAsOneNamedUndoStep)
{
    const auto& bank = GetParam();
    // writeUnit gives each file its own name and payload length, so holdsUnitOf can tell these two
    // units apart.
    const auto previous = writeUnit (bank.manifestModule);
    const auto unit = writeUnit (bank.manifestModule);
    occupy (bank.moduleCode, 3, previous);

    EXPECT_EQ (importIntoSlot (unit, 3, bank.moduleCode), ReadErrorNoError);

    EXPECT_TRUE (holdsUnitOf (bank.moduleCode, 3, unit));
    EXPECT_TRUE (isEmpty (bank.moduleCode, 2));
    EXPECT_TRUE (isEmpty (bank.moduleCode, 4));
    EXPECT_EQ (undoManager().getUndoDescription(), bank.transactionName);

    // Undo must bring back the previous unit rather than an empty slot, so the step kept the
    // replaced contents.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (holdsUnitOf (bank.moduleCode, 3, previous));
    EXPECT_FALSE (undoManager().canUndo()) << "the import is a single step";
}

// One instance per entry of banks, named after the bank.
INSTANTIATE_TEST_SUITE_P (Banks, ImportIntoSlotTest, ::testing::ValuesIn (banks),
                          [] (const auto& info) { return std::string (info.param.name); });

// unitModule is the manifest's module text. paneModule is the module code of the pane dropped on,
// in the same numbering as the moduleCode of banks.
struct RefusedDropCase
{
    const char* name;
    const char* unitModule;
    int paneModule;
    int slot;
    ReadError expected;
};

// The first three cases pair a unit with the wrong pane. The last three have no usable slot and
// expect FailedToImportUserUnitData instead. Pane 0 matches no bank in banks. Slot 8 is one past
// DelFX's 8 slots (0 to 7). Slot -1 is below the first slot.
const RefusedDropCase refusedDropCases[] = {
    { "DelayUnitOnTheOscillatorPane",  "delfx",  4, 0,  ReadErrorUserUnitFileWrongModule },
    { "OscillatorUnitOnTheReverbPane", "osc",    3, 0,  ReadErrorUserUnitFileWrongModule },
    { "GlobalUnitOnTheModulationPane", "global", 1, 0,  ReadErrorUserUnitFileWrongModule },
    { "GlobalUnitForTheGlobalModule",  "global", 0, 0,  ReadErrorFailedToImportUserUnitData },
    { "SlotPastTheEndOfTheBank",       "delfx",  2, 8,  ReadErrorFailedToImportUserUnitData },
    { "NegativeSlot",                  "osc",    4, -1, ReadErrorFailedToImportUserUnitData },
};

void PrintTo (const RefusedDropCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedDropTest : public UnitImportTest,
                        public ::testing::WithParamInterface<RefusedDropCase>
{
};

TEST_P (RefusedDropTest, GivesItsCodeAndChangesNothing)
{
    const auto& c = GetParam();

    EXPECT_EQ (importIntoSlot (writeUnit (c.unitModule), c.slot, c.paneModule), c.expected);

    // Codes 1 to 4 are the four banks, so slot 0 of every bank must still be empty.
    for (auto module : { 1, 2, 3, 4 })
        EXPECT_TRUE (isEmpty (module, 0)) << module;

    EXPECT_FALSE (undoManager().canUndo());
}

INSTANTIATE_TEST_SUITE_P (Drops, RefusedDropTest, ::testing::ValuesIn (refusedDropCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// Read failures, for both ways in.
struct ReadFailureCase
{
    const char* name;
    ReadError expected;
    // Writes the broken file at the path given. MissingFile writes nothing, so the path does not
    // exist.
    std::function<void (const juce::File&)> write;
};

// One payload shared by the cases whose fault lies elsewhere in the archive, so only the part
// under test is wrong.
juce::MemoryBlock oscPayload()
{
    return pelto_test::makeUnitPayload ("UOSC", 64);
}

const ReadFailureCase readFailureCases[] = {
    { "NotAnArchive", ReadErrorInvalidUserUnitFile,
      [] (const juce::File& file) { ASSERT_TRUE (file.replaceWithText ("not an archive\n")); } },
    { "MissingFile", ReadErrorInvalidUserUnitFile, [] (const juce::File&) {} },
    { "NoManifest", ReadErrorUserUnitFileMissingManifest,
      [] (const juce::File& file) {
          // Has a payload beside the folder's other member but no manifest.json at all.
          UnitArchiveBuilder()
              .addMember ("Osc1/readme.txt", std::string ("no manifest"))
              .addMember ("Osc1/payload.bin", oscPayload())
              .writeTo (file);
      } },
    { "NoPayload", ReadErrorUserUnitFileMissingPayload,
      [] (const juce::File& file) {
          // The payload sits under bin/ rather than beside the manifest, so there is no payload
          // member where the reader looks.
          UnitArchiveBuilder()
              .addMember ("Osc1/manifest.json", UnitManifest {}.toJson())
              .addMember ("Osc1/bin/payload.bin", oscPayload())
              .writeTo (file);
      } },
    { "ManifestNotJson", ReadErrorFailedToParseUserUnitManifest,
      [] (const juce::File& file) {
          // The manifest stops after its first key, so it is not complete JSON.
          UnitArchiveBuilder()
              .addMember ("Osc1/manifest.json", std::string ("{ \"header\": "))
              .addMember ("Osc1/payload.bin", oscPayload())
              .writeTo (file);
      } },
    { "PayloadOfAnotherModule", ReadErrorFailedToReadUserUnitFile,
      [] (const juce::File& file) {
          // A well-formed unit whose payload is built with a different marker from the osc
          // payload. The reader rejects it with FailedToReadUserUnitFile.
          UnitArchiveBuilder()
              .addUnit ("Osc1/", UnitManifest {}, pelto_test::makeUnitPayload ("UMOD", 64), Compression::stored, true)
              .writeTo (file);
      } },
    { "DamagedMember", ReadErrorFailedToUncompressZipFile,
      [] (const juce::File& file) {
          // build records in layout the offset of each member's local header.
          UnitArchiveBuilder::Layout layout;
          auto bytes = UnitArchiveBuilder().addUnit ("Osc1/", UnitManifest {}, oscPayload(), Compression::stored, true)
                           .build (&layout);
          // Overwrites 32 bits at the start of the last local header with zero. The archive then
          // cannot be uncompressed, although it was built correctly.
          pelto_test::writeUint32 (bytes, layout.localHeaders.back(), 0);
          pelto_test::writeBytes (file, bytes);
      } },
};

void PrintTo (const ReadFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadFailureTest : public UnitImportTest,
                        public ::testing::WithParamInterface<ReadFailureCase>
{
};

// Both entry points must pass on the same reader code, not a code of their own.
TEST_P (ReadFailureTest, BothImportsPassTheReadersCodeOnAndChangeNothing)
{
    const auto& c = GetParam();
    // Every case writes to this one name in the fixture's folder.
    const auto file = unitFileNamed ("Damaged.wobtalunit");
    c.write (file);
    // The selected tab is noted so the test can check that a failed import leaves it alone.
    auto* tabs = ui::SelectedTabStatus::getInstance();
    const auto tabBefore = tabs->getSelectedTabIndex();

    // Neither import may show an alert itself; the caller gets the code back.
    expectNoDialogDuring ([&]
    {
        EXPECT_EQ (importIntoSlot (file, 0, kUserUnitModuleOsc), c.expected);
        EXPECT_EQ (importThroughTheMenu (pelto_test::fileUriOf (file)), c.expected);
    });

    EXPECT_TRUE (isEmpty (kUserUnitModuleOsc, 0));
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_EQ (tabs->getSelectedTabIndex(), tabBefore);
}

INSTANTIATE_TEST_SUITE_P (Files, ReadFailureTest, ::testing::ValuesIn (readFailureCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// Names as an archive unzipped on Linux leaves them, in its own code page:
// a file or a folder named in Shift-JIS (ドラム, ﾀ, さくら ending in a lead
// byte), Latin-1 (Voilà, Données) or EUC-JP (ユニット). Each is opened by
// its bytes, from a drop and from the chooser alike.
const std::string drumInShiftJis = "\x83\x68\x83\x89\x83\x80";
const std::string unitInEucJp = "\xa5\xe6\xa5\xcb\xa5\xc3\xa5\xc8";
// A plain ASCII tail after the name's own bytes, with a space and a dot, so the name is more than
// the non-UTF-8 bytes.
const std::string volume = " Vol.2 samples";

struct ByteNameCase
{
    const char* name;
    std::string path;
};

void PrintTo (const ByteNameCase& c, std::ostream* os)
{
    *os << c.name;
}

// The File cases put the foreign bytes in the file name; the Folder cases put them in a parent
// folder, and the file is plain Saw.wobtalunit.
const ByteNameCase byteNameCases[] = {
    { "FileInShiftJis",             drumInShiftJis + volume + ".wobtalunit" },
    { "FileInShiftJisHalfWidth",    "\xc0" + volume + ".wobtalunit" },
    { "FileInShiftJisAfterALeadByte", "\x82\xb3\x82\xad\x82\xe7" + volume + ".wobtalunit" },
    { "FileInLatin1",               "Voil\xe0" + volume + ".wobtalunit" },
    { "FileInEucJp",                unitInEucJp + ".wobtalunit" },
    { "FolderInShiftJis",           drumInShiftJis + "/Saw.wobtalunit" },
    { "FolderInLatin1",             "Donn\xe9" "es/Saw.wobtalunit" },
    { "FolderInEucJp",              unitInEucJp + "/Saw.wobtalunit" },
};

class ByteNameImportTest : public UnitImportTest,
                           public ::testing::WithParamInterface<ByteNameCase>
{
protected:
    // JUCE cannot name what is made here, so it could not remove it.
    void TearDown() override
    {
        // std::filesystem takes the path as raw bytes, so it can remove the bytes folder before
        // the base TearDown runs.
        std::filesystem::remove_all (folderOf (unitFileNamed ("x")) + "/bytes");
        UnitImportTest::TearDown();
    }

    // unitFileNamed ("x") only locates the fixture's folder; no file named x is made.
    static std::string folderOf (const juce::File& file)
    {
        return file.getParentDirectory().getFullPathName().toStdString();
    }

    // Moves the unit file to the path, by bytes, under a folder of its own.
    std::string moveTo (const juce::File& unit, const std::string& path) const
    {
        // The case path is appended as raw bytes under bytes/, so no text conversion touches it.
        const auto moved = folderOf (unitFileNamed ("x")) + "/bytes/" + path;
        // Folder cases need their oddly named parent folder made first.
        std::filesystem::create_directories (std::filesystem::path (moved).parent_path());
        // ::rename takes both paths as bytes. A failed move is reported with the target path, and
        // the test goes on.
        EXPECT_EQ (::rename (unit.getFullPathName().toRawUTF8(), moved.c_str()), 0) << moved;
        return moved;
    }
};

TEST_P (ByteNameImportTest, BothImportsOpenTheFileByItsBytes)
{
    // The binary is read before the move, while JUCE can still name the file.
    const auto unit = writeUnit ("osc");
    const auto binary = binaryOf (unit);
    const auto uri = pelto_test::fileUriOf (moveTo (unit, GetParam().path));

    // The drop goes to slot 5, so slot 0 is still free for the menu import that follows.
    expectNoDialogDuring ([&] { EXPECT_EQ (importIntoSlot (uri, 5, kUserUnitModuleOsc), ReadErrorNoError); });
    EXPECT_EQ (slotOf (kUserUnitModuleOsc, 5).getUnitBinary(), binary);

    expectNoDialogDuring ([&] { EXPECT_EQ (importThroughTheMenu (uri), ReadErrorNoError); });
    EXPECT_EQ (slotOf (kUserUnitModuleOsc, 0).getUnitBinary(), binary) << "the first free slot";
}

INSTANTIATE_TEST_SUITE_P (Names, ByteNameImportTest, ::testing::ValuesIn (byteNameCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// Read as Windows-1252, the Latin-1 name named its UTF-8 twin beside it.
TEST_F (ByteNameImportTest, ALatin1NameOpensItsOwnFileNotItsUtf8Twin)
{
    const auto unit = writeUnit ("osc");
    const auto binary = binaryOf (unit);
    // The unit goes to the Latin-1 name, and the line below writes a text file under the UTF-8
    // form of the same name.
    const auto latin1 = moveTo (unit, "caf\xe9.wobtalunit");
    std::ofstream (folderOf (unitFileNamed ("x")) + "/bytes/caf\xc3\xa9.wobtalunit") << "not a unit file\n";

    // Had the decoy been opened, it would fail to read as NotAnArchive does, and slot 0 would stay
    // empty.
    expectNoDialogDuring ([&] { EXPECT_EQ (importThroughTheMenu (pelto_test::fileUriOf (latin1)), ReadErrorNoError); });

    EXPECT_EQ (slotOf (kUserUnitModuleOsc, 0).getUnitBinary(), binary);
}

// A chooser that can only name files in UTF-8 (JUCE's own lists names as
// text) hands on U+FFFD for the other bytes: a path that leads nowhere.
struct UnreadableCase
{
    const char* name;
    std::string path;
    ReadError expected;
};

void PrintTo (const UnreadableCase& c, std::ostream* os)
{
    *os << c.name;
}

// The replacement character as UTF-8 bytes, as such a chooser puts it into a path.
const std::string replacement = "\xef\xbf\xbd";

// The code tells which part of the path holds the replacement character. Nothing exists at either
// path.
const UnreadableCase unreadableCases[] = {
    { "FileName",   "/Voil" + replacement + ".wobtalunit",               ReadErrorUnreadableFileName },
    { "FolderName", "/" + replacement + replacement + "/Saw.wobtalunit", ReadErrorUnreadableFolderName },
};

class UnreadableNameImportTest : public UnitImportTest,
                                 public ::testing::WithParamInterface<UnreadableCase>
{
};

TEST_P (UnreadableNameImportTest, IsSaidToBeUnreadableByBothImports)
{
    const auto& c = GetParam();
    // The case path starts with "/" and is appended to the fixture folder.
    const auto uri = pelto_test::fileUriOf (unitFileNamed ("x").getParentDirectory().getFullPathName().toStdString() + c.path);

    expectNoDialogDuring ([&]
    {
        EXPECT_EQ (importIntoSlot (uri, 0, kUserUnitModuleOsc), c.expected);
        EXPECT_EQ (importThroughTheMenu (uri), c.expected);
    });

    EXPECT_TRUE (isEmpty (kUserUnitModuleOsc, 0));
    EXPECT_FALSE (undoManager().canUndo());
}

INSTANTIATE_TEST_SUITE_P (Names, UnreadableNameImportTest, ::testing::ValuesIn (unreadableCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// JUCE stripped only "file://": a URI's other forms were taken against the
// working folder, where a decoy stands here.
struct UriFormCase
{
    // prefix goes before the unit's path and suffix after it. expected defaults to no error, so
    // the accepted forms give only a name and a prefix.
    const char* name;
    std::string prefix;
    std::string suffix = {};
    ReadError expected = ReadErrorNoError;
};

void PrintTo (const UriFormCase& c, std::ostream* os)
{
    *os << c.name;
}

const UriFormCase uriFormCases[] = {
    { "EmptyHost",    "file://" },
    { "Localhost",    "file://localhost" },
    { "NoAuthority",  "file:" },
    { "AnotherHost",  "file://server",    {},        ReadErrorFileOnAnotherComputer },
    { "Relative",     "",                 {},        ReadErrorNotALocalFileAddress },
    { "RelativeFile", "file:",            {},        ReadErrorNotALocalFileAddress },
    { "ZeroByte",     "file://",          "%00.png", ReadErrorZeroByteInFileAddress },
};

class UriFormImportTest : public UnitImportTest,
                          public ::testing::WithParamInterface<UriFormCase>
{
protected:
    // The test changes the working folder, so the one noted when the fixture was built is restored
    // before the base TearDown.
    void TearDown() override
    {
        previousWorkingFolder.setAsCurrentWorkingDirectory();
        UnitImportTest::TearDown();
    }

    juce::File previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
};

TEST_P (UriFormImportTest, OpensTheFileItNamesOrSaysWhyNot)
{
    const auto& c = GetParam();
    const auto unit = writeUnit ("osc");
    const auto binary = binaryOf (unit);
    const auto path = unit.getFullPathName().toStdString();
    // Only the not-local cases drop the leading "/": "/a/b.wobtalunit" becomes "a/b.wobtalunit".
    const auto relative = c.expected == ReadErrorNotALocalFileAddress ? path.substr (1) : path;

    // Decoys in the working folder where the URI read as a relative path
    // would lead: "localhost/...", "file:/..." and the path less its "/".
    const auto workingFolder = unitFileNamed ("working");
    ASSERT_TRUE (workingFolder.createDirectory());
    ASSERT_TRUE (workingFolder.setAsCurrentWorkingDirectory());

    // Each decoy is a valid osc unit from writeUnit, with its own name and payload length. If a
    // URI led to a decoy, a unit would load, but its binary would not match.
    for (const auto& decoyPath : { "localhost" + path, "file:" + path, "server" + path, path.substr (1), "file:" + path.substr (1) })
    {
        const auto decoy = workingFolder.getChildFile (juce::String (decoyPath));
        ASSERT_TRUE (decoy.getParentDirectory().createDirectory());
        ASSERT_TRUE (writeUnit ("osc").moveFileTo (decoy));
    }

    const auto uri = juce::String (c.prefix + relative + c.suffix);

    expectNoDialogDuring ([&]
    {
        EXPECT_EQ (importIntoSlot (uri, 3, kUserUnitModuleOsc), c.expected);
        EXPECT_EQ (importThroughTheMenu (uri), c.expected);
    });

    // On success the drop fills slot 3 and the menu import fills slot 0, both from the named file.
    if (c.expected == ReadErrorNoError)
    {
        EXPECT_EQ (slotOf (kUserUnitModuleOsc, 3).getUnitBinary(), binary);
        EXPECT_EQ (slotOf (kUserUnitModuleOsc, 0).getUnitBinary(), binary);
    }
    else
    {
        EXPECT_TRUE (isEmpty (kUserUnitModuleOsc, 3));
        EXPECT_TRUE (isEmpty (kUserUnitModuleOsc, 0));
        EXPECT_FALSE (undoManager().canUndo());
    }
}

INSTANTIATE_TEST_SUITE_P (Uris, UriFormImportTest, ::testing::ValuesIn (uriFormCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// Opening a FIFO for reading waits for a writer: on the message thread that
// froze the program for good.
TEST_F (UnitImportTest, AFifoNamedLikeAUnitFileReadsAsAMissingFileForBothImports)
{
    const auto file = unitFileNamed ("Pipe.wobtalunit");
    // The FIFO sits at a path with the unit extension, so only its file type tells it apart from a
    // unit file.
    pelto_test::WatchedFifo fifo (file);
    ASSERT_TRUE (fifo.wasMade());

    expectNoDialogDuring ([&]
    {
        // Both entry points must give InvalidUserUnitFile, the code MissingFile gives, and return
        // without a writer ever opening the FIFO.
        EXPECT_EQ (importIntoSlot (file, 0, kUserUnitModuleOsc), ReadErrorInvalidUserUnitFile);
        EXPECT_EQ (importThroughTheMenu (pelto_test::fileUriOf (file)), ReadErrorInvalidUserUnitFile);
    });

    EXPECT_TRUE (fifo.finish()) << "the import waited for a writer of the FIFO";
    EXPECT_TRUE (isEmpty (kUserUnitModuleOsc, 0));
    EXPECT_FALSE (undoManager().canUndo());
}

// The warning before a unit built for another device.
enum class WarningAnswer { continueWithToggle, continueOnly, cancel, escape, closeButton };

// imported says whether slot 0 ends with the unit. storedWarnSetting is the preference expected
// afterwards; nullopt means the key was never written.
struct WarningCase
{
    const char* name;
    WarningAnswer answer;
    bool imported;
    std::optional<bool> storedWarnSetting;
};

// Only Continue stores anything: false with the toggle ticked, true without it. The three ways of
// declining store nothing.
const WarningCase warningCases[] = {
    { "ContinueWithTheToggleImportsAndTurnsTheWarningOff", WarningAnswer::continueWithToggle, true,  false },
    { "ContinueImportsAndKeepsTheWarning",                 WarningAnswer::continueOnly,       true,  true },
    { "CancelImportsNothingAndStoresNothing",              WarningAnswer::cancel,             false, std::nullopt },
    { "EscapeImportsNothingAndStoresNothing",              WarningAnswer::escape,             false, std::nullopt },
    { "CloseButtonImportsNothingAndStoresNothing",         WarningAnswer::closeButton,        false, std::nullopt },
};

void PrintTo (const WarningCase& c, std::ostream* os)
{
    *os << c.name;
}

// Buttons are found by component name in the dialog content, not by caption.
void answerWarning (juce::DialogWindow& window, WarningAnswer answer)
{
    auto& content = *window.getContentComponent();

    const auto click = [&] (const juce::String& name)
    {
        if (auto* button = pelto_gui_test::findNamedChild<juce::Button> (content, name))
            button->triggerClick();
        else
            ADD_FAILURE() << "no button " << name;
    };

    switch (answer)
    {
        // The toggle is clicked before Continue, so it is ticked when the answer is given.
        case WarningAnswer::continueWithToggle: click ("DontWarning"); click ("OkButton"); break;
        case WarningAnswer::continueOnly:       click ("OkButton"); break;
        case WarningAnswer::cancel:             click ("CancelButton"); break;
        // The Escape key goes through the window's peer as a real key press would; this needs the
        // window to have a peer.
        case WarningAnswer::escape:             window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)); break;
        case WarningAnswer::closeButton:        window.getCloseButton()->triggerClick(); break;
    }
}

class OtherPlatformWarningTest : public UnitImportTest,
                                 public ::testing::WithParamInterface<WarningCase>
{
};

TEST_P (OtherPlatformWarningTest, TheAnswerDecidesTheImport)
{
    const auto& c = GetParam();
    // Any platform other than writeUnit's default makes the import ask first.
    const auto unit = writeUnit ("osc", "velmoque");
    bool shown = false;
    bool modalFlagUp = false;
    juce::String title;

    pelto_gui_test::whenDialogShows ([&] (juce::DialogWindow& window)
    {
        shown = true;
        modalFlagUp = ui::ModalDialogState::getInstance()->isModalDialogShowing();
        title = window.getName();
        EXPECT_NE (dynamic_cast<ImportUserDataWarningComponent*> (window.getContentComponent()), nullptr);
        answerWarning (window, c.answer);
    });

    // The import returns no error whatever the answer; the result shows only in the slot, the undo
    // history and the preference.
    EXPECT_EQ (importIntoSlot (unit, 0, kUserUnitModuleOsc), ReadErrorNoError);
    pelto_test::dispatchPendingMessages();

    EXPECT_TRUE (shown);
    // The modal flag must be up while the warning shows and down again after it closes.
    EXPECT_TRUE (modalFlagUp);
    EXPECT_EQ (title, "Warning");
    EXPECT_FALSE (ui::ModalDialogState::getInstance()->isModalDialogShowing());
    EXPECT_EQ (holdsUnitOf (kUserUnitModuleOsc, 0, unit), c.imported);
    EXPECT_EQ (undoManager().canUndo(), c.imported);
    // storedWarnSetting reads the key with both defaults to tell an absent key from a stored
    // value.
    EXPECT_EQ (storedWarnSetting(), c.storedWarnSetting);
}

INSTANTIATE_TEST_SUITE_P (Answers, OtherPlatformWarningTest, ::testing::ValuesIn (warningCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (UnitImportTest, WithTheWarningTurnedOffAUnitForAnotherDeviceImportsWithoutAsking)
{
    // With the preference stored as false, a revfx unit for another platform goes into slot 5 with
    // no dialog.
    zarnet_preferences::PreferencesData::getInstance()->setBool (warnPreferenceKey, false);
    const auto unit = writeUnit ("revfx", "dravenite-qz");

    expectNoDialogDuring ([&] { EXPECT_EQ (importIntoSlot (unit, 5, kUserUnitModuleRevFX), ReadErrorNoError); });

    EXPECT_TRUE (holdsUnitOf (kUserUnitModuleRevFX, 5, unit));
}

TEST_F (UnitImportTest, TheWarningIsAskedBeforeTheModuleCheck)
{
    // A delfx unit on the osc pane would give WrongModule if the module were checked first.
    const auto unit = writeUnit ("delfx", "velmoque");
    Answer answer;
    answerNextDialog (answer, "Cancel");

    EXPECT_EQ (importIntoSlot (unit, 0, kUserUnitModuleOsc), ReadErrorNoError) << "declined, so no module error";
    EXPECT_TRUE (answer.shown);
}

TEST_F (UnitImportTest, WhileAModalDialogIsUpAUnitForAnotherDeviceIsSilentlyNotImported)
{
    auto* modalState = ui::ModalDialogState::getInstance();
    // The flag is raised by the test, not by a shown dialog. The import then returns no error,
    // shows nothing, stores nothing and leaves the slot empty.
    modalState->setModalDialogShowing (true);
    const auto unit = writeUnit ("osc", "velmoque");

    expectNoDialogDuring ([&] { EXPECT_EQ (importIntoSlot (unit, 0, kUserUnitModuleOsc), ReadErrorNoError); });

    EXPECT_TRUE (isEmpty (kUserUnitModuleOsc, 0));
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_TRUE (modalState->isModalDialogShowing()) << "the dialog that is up keeps its flag";
    EXPECT_EQ (storedWarnSetting(), std::nullopt);

    // Lowered by the test that raised it, and pending messages are dispatched before the test
    // ends.
    modalState->setModalDialogShowing (false);
    pelto_test::dispatchPendingMessages();
}

TEST_F (UnitImportTest, TheWarningShowsItsTextsAndStartsWithTheToggleOff)
{
    // Built on its own, with no dialog around it. The loop keeps the last Label child it finds.
    ImportUserDataWarningComponent warning;
    juce::Label* label = nullptr;

    for (auto* child : warning.getChildren())
        if (auto* found = dynamic_cast<juce::Label*> (child))
            label = found;

    ASSERT_NE (label, nullptr);

    // 540 x 180 with a text area of 112 pixels, grown by what the text needs
    // beyond that.
    EXPECT_EQ (warning.getWidth(), 540);
    // For example, a label of 112 gives a height of 180, and a label grown to 130 gives 198.
    EXPECT_GE (label->getHeight(), 112);
    EXPECT_EQ (warning.getHeight(), 180 + label->getHeight() - 112);
    EXPECT_EQ (label->getText(),
               "Although this unit is API compatible with the Pelto digital, it was not "
               "specifically optimized for it. As performance betwen pavro-sdk compatible "
               "products can vary, this unit may not behave as expected. \n\n"
               "Check with the unit's developer for availability of Pelto digital builds.");

    // The same component names answerWarning clicks by.
    auto* ok = pelto_gui_test::findNamedChild<juce::Button> (warning, "OkButton");
    auto* cancel = pelto_gui_test::findNamedChild<juce::Button> (warning, "CancelButton");
    auto* toggle = pelto_gui_test::findNamedChild<juce::Button> (warning, "DontWarning");
    ASSERT_NE (ok, nullptr);
    ASSERT_NE (cancel, nullptr);
    ASSERT_NE (toggle, nullptr);
    EXPECT_EQ (ok->getButtonText(), "Continue");
    EXPECT_EQ (cancel->getButtonText(), "Cancel");
    EXPECT_EQ (toggle->getButtonText(), "Do not show this next time.");
    EXPECT_FALSE (toggle->getToggleState());
}

// The alert of a read-error code.
struct AlertCase
{
    const char* name;
    ReadError code;
    const char* text;
};

// RevFXBankFull has the same text as the RevFX entry in banks.
const AlertCase alertCases[] = {
    { "WrongModule",   ReadErrorUserUnitFileWrongModule,      "Wrong target module. Wrong tab selected?" },
    { "InvalidModule", ReadErrorInvalidModuleForUserUnitFile, "User unit targets an invalid or unrecognized module." },
    { "NoPaneFound",   ReadErrorFailedToImportUserUnitData,   "Could not import user unit data." },
    { "RevFXBankFull", ReadErrorFailedToFindFreeRevFXSlot,    "Could not find free revfx slot to load user unit." },
};

void PrintTo (const AlertCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadErrorAlertTest : public UnitImportTest,
                           public ::testing::WithParamInterface<AlertCase>
{
};

TEST_P (ReadErrorAlertTest, ShowsTheCodesTextUnderTheErrorTitle)
{
    const auto& c = GetParam();
    Answer answer;
    // Registered before the alert is shown, so the hook can click OK and let the call return.
    answerNextDialog (answer, "OK");

    showReadErrorAlert (c.code);

    EXPECT_TRUE (answer.shown);
    EXPECT_TRUE (answer.modalFlagUp);
    EXPECT_EQ (answer.title, "Error");
    EXPECT_EQ (answer.message, c.text);
    // After OK, no component may stay modal.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P (Codes, ReadErrorAlertTest, ::testing::ValuesIn (alertCases),
                          [] (const auto& info) { return std::string (info.param.name); });
}
