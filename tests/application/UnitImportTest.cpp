#include "UnitImportFixture.h"

#include "application/FileAccessProcessor.h"
#include "application/ImportUserDataWarningComponent.h"
#include "application/ReadErrorAlert.h"
#include "support/WatchedFifo.h"
#include "ui/SelectedTabStatus.h"

#include <cstdio>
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
    static ReadError importIntoSlot (const juce::File& file, int slot, int moduleCode)
    {
        return zarnet_application::FileAccessProcessor().importUserUnitIntoSlot (file, slot, moduleCode);
    }
};

// Into a given slot, as a drop does it.
class ImportIntoSlotTest : public UnitImportTest,
                           public ::testing::WithParamInterface<Bank>
{
};

TEST_P (ImportIntoSlotTest, ReplacesTheSlotAsOneNamedUndoStep)
{
    const auto& bank = GetParam();
    const auto previous = writeUnit (bank.manifestModule);
    const auto unit = writeUnit (bank.manifestModule);
    occupy (bank.moduleCode, 3, previous);

    EXPECT_EQ (importIntoSlot (unit, 3, bank.moduleCode), ReadErrorNoError);

    EXPECT_TRUE (holdsUnitOf (bank.moduleCode, 3, unit));
    EXPECT_TRUE (isEmpty (bank.moduleCode, 2));
    EXPECT_TRUE (isEmpty (bank.moduleCode, 4));
    EXPECT_EQ (undoManager().getUndoDescription(), bank.transactionName);

    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (holdsUnitOf (bank.moduleCode, 3, previous));
    EXPECT_FALSE (undoManager().canUndo()) << "the import is a single step";
}

INSTANTIATE_TEST_SUITE_P (Banks, ImportIntoSlotTest, ::testing::ValuesIn (banks),
                          [] (const auto& info) { return std::string (info.param.name); });

struct RefusedDropCase
{
    const char* name;
    const char* unitModule;
    int paneModule;
    int slot;
    ReadError expected;
};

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
    std::function<void (const juce::File&)> write;
};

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
          UnitArchiveBuilder()
              .addMember ("Osc1/readme.txt", std::string ("no manifest"))
              .addMember ("Osc1/payload.bin", oscPayload())
              .writeTo (file);
      } },
    { "NoPayload", ReadErrorUserUnitFileMissingPayload,
      [] (const juce::File& file) {
          UnitArchiveBuilder()
              .addMember ("Osc1/manifest.json", UnitManifest {}.toJson())
              .addMember ("Osc1/bin/payload.bin", oscPayload())
              .writeTo (file);
      } },
    { "ManifestNotJson", ReadErrorFailedToParseUserUnitManifest,
      [] (const juce::File& file) {
          UnitArchiveBuilder()
              .addMember ("Osc1/manifest.json", std::string ("{ \"header\": "))
              .addMember ("Osc1/payload.bin", oscPayload())
              .writeTo (file);
      } },
    { "PayloadOfAnotherModule", ReadErrorFailedToReadUserUnitFile,
      [] (const juce::File& file) {
          UnitArchiveBuilder()
              .addUnit ("Osc1/", UnitManifest {}, pelto_test::makeUnitPayload ("UMOD", 64), Compression::stored, true)
              .writeTo (file);
      } },
    { "DamagedMember", ReadErrorFailedToUncompressZipFile,
      [] (const juce::File& file) {
          UnitArchiveBuilder::Layout layout;
          auto bytes = UnitArchiveBuilder().addUnit ("Osc1/", UnitManifest {}, oscPayload(), Compression::stored, true)
                           .build (&layout);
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

TEST_P (ReadFailureTest, BothImportsPassTheReadersCodeOnAndChangeNothing)
{
    const auto& c = GetParam();
    const auto file = unitFileNamed ("Damaged.wobtalunit");
    c.write (file);
    auto* tabs = ui::SelectedTabStatus::getInstance();
    const auto tabBefore = tabs->getSelectedTabIndex();

    expectNoDialogDuring ([&]
    {
        EXPECT_EQ (importIntoSlot (file, 0, kUserUnitModuleOsc), c.expected);
        EXPECT_EQ (zarnet_application::FileAccessProcessor().importUserUnit (file), c.expected);
    });

    EXPECT_TRUE (isEmpty (kUserUnitModuleOsc, 0));
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_EQ (tabs->getSelectedTabIndex(), tabBefore);
}

INSTANTIATE_TEST_SUITE_P (Files, ReadFailureTest, ::testing::ValuesIn (readFailureCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// A unit file named in Shift-JIS ("ドラム"), Latin-1 ("Voilà") or with
// bytes Windows-1252 leaves undefined (0x81, 0x90, 0x9D): JUCE hands its
// name on with U+FFFD for the bytes that are not UTF-8 (a drop), or reads
// the chooser's answer as Windows-1252. Neither leads to the file.
TEST_F (UnitImportTest, AFileWhoseNameIsNotUtf8IsSaidToHaveANameThatCannotBeReadForBothImports)
{
    const auto folder = unitFileNamed ("x").getParentDirectory().getFullPathName().toStdString();

    for (const std::string name : { "\x83\x68\x83\x89\x83\x80.wobtalunit", "Voil\xe0.wobtalunit", "\x81\x5b\x90\x9d.wobtalunit" })
    {
        const auto path = folder + "/" + name;
        ASSERT_EQ (::rename (writeUnit ("osc").getFullPathName().toRawUTF8(), path.c_str()), 0);

        const juce::File dropped (juce::String (juce::CharPointer_UTF8 (path.c_str())));
        const juce::File chosen (juce::String::createStringFromData (path.data(), static_cast<int> (path.size())));

        for (const auto& file : { dropped, chosen })
        {
            ASSERT_FALSE (file.exists()) << file.getFullPathName();

            expectNoDialogDuring ([&]
            {
                EXPECT_EQ (importIntoSlot (file, 0, kUserUnitModuleOsc), ReadErrorUnreadableFileName);
                EXPECT_EQ (zarnet_application::FileAccessProcessor().importUserUnit (file), ReadErrorUnreadableFileName);
            });
        }

        EXPECT_TRUE (isEmpty (kUserUnitModuleOsc, 0));
        EXPECT_FALSE (undoManager().canUndo());
        ::unlink (path.c_str());
    }
}

// Opening a FIFO for reading waits for a writer: on the message thread that
// froze the program for good.
TEST_F (UnitImportTest, AFifoNamedLikeAUnitFileReadsAsAMissingFileForBothImports)
{
    const auto file = unitFileNamed ("Pipe.wobtalunit");
    pelto_test::WatchedFifo fifo (file);
    ASSERT_TRUE (fifo.wasMade());

    expectNoDialogDuring ([&]
    {
        EXPECT_EQ (importIntoSlot (file, 0, kUserUnitModuleOsc), ReadErrorInvalidUserUnitFile);
        EXPECT_EQ (zarnet_application::FileAccessProcessor().importUserUnit (file), ReadErrorInvalidUserUnitFile);
    });

    EXPECT_TRUE (fifo.finish()) << "the import waited for a writer of the FIFO";
    EXPECT_TRUE (isEmpty (kUserUnitModuleOsc, 0));
    EXPECT_FALSE (undoManager().canUndo());
}

// The warning before a unit built for another device.
enum class WarningAnswer { continueWithToggle, continueOnly, cancel, escape, closeButton };

struct WarningCase
{
    const char* name;
    WarningAnswer answer;
    bool imported;
    std::optional<bool> storedWarnSetting;
};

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
        case WarningAnswer::continueWithToggle: click ("DontWarning"); click ("OkButton"); break;
        case WarningAnswer::continueOnly:       click ("OkButton"); break;
        case WarningAnswer::cancel:             click ("CancelButton"); break;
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

    EXPECT_EQ (importIntoSlot (unit, 0, kUserUnitModuleOsc), ReadErrorNoError);
    pelto_test::dispatchPendingMessages();

    EXPECT_TRUE (shown);
    EXPECT_TRUE (modalFlagUp);
    EXPECT_EQ (title, "Warning");
    EXPECT_FALSE (ui::ModalDialogState::getInstance()->isModalDialogShowing());
    EXPECT_EQ (holdsUnitOf (kUserUnitModuleOsc, 0, unit), c.imported);
    EXPECT_EQ (undoManager().canUndo(), c.imported);
    EXPECT_EQ (storedWarnSetting(), c.storedWarnSetting);
}

INSTANTIATE_TEST_SUITE_P (Answers, OtherPlatformWarningTest, ::testing::ValuesIn (warningCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (UnitImportTest, WithTheWarningTurnedOffAUnitForAnotherDeviceImportsWithoutAsking)
{
    zarnet_preferences::PreferencesData::getInstance()->setBool (warnPreferenceKey, false);
    const auto unit = writeUnit ("revfx", "dravenite-qz");

    expectNoDialogDuring ([&] { EXPECT_EQ (importIntoSlot (unit, 5, kUserUnitModuleRevFX), ReadErrorNoError); });

    EXPECT_TRUE (holdsUnitOf (kUserUnitModuleRevFX, 5, unit));
}

TEST_F (UnitImportTest, TheWarningIsAskedBeforeTheModuleCheck)
{
    const auto unit = writeUnit ("delfx", "velmoque");
    Answer answer;
    answerNextDialog (answer, "Cancel");

    EXPECT_EQ (importIntoSlot (unit, 0, kUserUnitModuleOsc), ReadErrorNoError) << "declined, so no module error";
    EXPECT_TRUE (answer.shown);
}

TEST_F (UnitImportTest, WhileAModalDialogIsUpAUnitForAnotherDeviceIsSilentlyNotImported)
{
    auto* modalState = ui::ModalDialogState::getInstance();
    modalState->setModalDialogShowing (true);
    const auto unit = writeUnit ("osc", "velmoque");

    expectNoDialogDuring ([&] { EXPECT_EQ (importIntoSlot (unit, 0, kUserUnitModuleOsc), ReadErrorNoError); });

    EXPECT_TRUE (isEmpty (kUserUnitModuleOsc, 0));
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_TRUE (modalState->isModalDialogShowing()) << "the dialog that is up keeps its flag";
    EXPECT_EQ (storedWarnSetting(), std::nullopt);

    modalState->setModalDialogShowing (false);
    pelto_test::dispatchPendingMessages();
}

TEST_F (UnitImportTest, TheWarningShowsItsTextsAndStartsWithTheToggleOff)
{
    ImportUserDataWarningComponent warning;
    juce::Label* label = nullptr;

    for (auto* child : warning.getChildren())
        if (auto* found = dynamic_cast<juce::Label*> (child))
            label = found;

    ASSERT_NE (label, nullptr);

    // 540 x 180 with a text area of 112 pixels, grown by what the text needs
    // beyond that.
    EXPECT_EQ (warning.getWidth(), 540);
    EXPECT_GE (label->getHeight(), 112);
    EXPECT_EQ (warning.getHeight(), 180 + label->getHeight() - 112);
    EXPECT_EQ (label->getText(),
               "Although this unit is API compatible with the Pelto digital, it was not "
               "specifically optimized for it. As performance betwen pavro-sdk compatible "
               "products can vary, this unit may not behave as expected. \n\n"
               "Check with the unit's developer for availability of Pelto digital builds.");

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
    answerNextDialog (answer, "OK");

    showReadErrorAlert (c.code);

    EXPECT_TRUE (answer.shown);
    EXPECT_TRUE (answer.modalFlagUp);
    EXPECT_EQ (answer.title, "Error");
    EXPECT_EQ (answer.message, c.text);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P (Codes, ReadErrorAlertTest, ::testing::ValuesIn (alertCases),
                          [] (const auto& info) { return std::string (info.param.name); });
}
