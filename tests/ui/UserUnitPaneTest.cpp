/*
 * Tests the four user unit panes (osc, modfx, delfx, revfx) as list views and as targets for
 * dropped unit files. A shared fixture gives each test a fresh slot set, undo history, preferences
 * with 25-pixel rows and a scratch folder. After the pane is destroyed, the fixture deletes the
 * singletons the pane used. Typed tests run the same layout and drop checks over four family
 * structs, each binding a pane type to its record type, table name and module string. Drops call
 * filesDropped directly at a point worked out from header and row height. Results are read back
 * from the live slot set and the undo manager, and alert text is caught by a dialog hook that also
 * closes the dialog.
 */
#include <gtest/gtest.h>

#include "data/SlotActionTestSupport.h"
#include "file/ReadError.h"
#include "gui_support/GuiTestSupport.h"
#include "preferences/PreferencesData.h"
#include "preferences/PreferencesDataChangeBroadcaster.h"
#include "support/FileUriOf.h"
#include "support/MessageLoop.h"
#include "support/TestFolder.h"
#include "support/UnitArchiveBuilder.h"
#include "ui/DraggableTableListBox.h"
#include "ui/MainComponent.h"
#include "ui/ModalDialogState.h"
#include "ui/UserDelFXPaneComponent.h"
#include "ui/UserListComponent.h"
#include "ui/UserModFXPaneComponent.h"
#include "ui/UserOscPaneComponent.h"
#include "ui/UserRevFXPaneComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using zarnet_preferences::PreferencesData;

// Height of the pane's column header in pixels, as the layout test expects; a drop with y below
// this lies inside the header.
constexpr int headerHeight = 28;
// Must equal the ListHeight that SetUp stores, or pointOnRow would aim at the wrong row.
constexpr int rowHeight = 25;

// A point in the middle of a row of a pane's list, in the pane's coordinates.
juce::Point<int> pointOnRow (int row)
{
    // Aims at the vertical middle of the row. For example, row 1 gives y = 28 + 25 + 12 = 65 and
    // row 3 gives y = 28 + 75 + 12 = 115; x = 100 lies inside every column of the 720-pixel pane.
    return { 100, headerHeight + row * rowHeight + rowHeight / 2 };
}

// Depth-first search for a TextEditor's text. An editor that is a direct child of the searched
// component ends the search at that level even if it is empty, while an empty result from a
// subtree lets the loop go on to the next child.
juce::String findMessageText (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            return editor->getText();

        if (auto text = findMessageText (*child); text.isNotEmpty())
            return text;
    }

    // An empty result makes the message checks fail rather than crash when a dialog has no editor.
    return {};
}

// Fresh slot set, undo history, preferences (rows 25 pixels high, as
// start-up stores them) and modal state for every test; the pane goes first.
class PaneFixture : public pelto_test::SlotActionFixture
{
protected:
    void SetUp() override
    {
        // The base runs first so that the slot set and undo manager exist before any pane is
        // built.
        SlotActionFixture::SetUp();
        // Set before the first getInstance call so the preferences instance uses the scratch
        // folder.
        PreferencesData::setUserApplicationDataDirectory (folder.getFile());
        // Panes read ListHeight when they are built, so it must be stored before a test makes its
        // pane.
        PreferencesData::getInstance()->setInt ("ListHeight", rowHeight);
    }

    void TearDown() override
    {
        // The pane goes before the singletons so that it can detach from the broadcaster and the
        // modal state while they still exist.
        pane.reset();
        // getInstanceWithoutCreating returns null for a singleton a test never touched, and
        // deleting null does nothing; either way the next test starts with fresh instances.
        delete ui::ModalDialogState::getInstanceWithoutCreating();
        delete application::PreferencesDataChangeBroadcaster::getInstanceWithoutCreating();
        delete PreferencesData::getInstanceWithoutCreating();
        // Cleared only after the preferences instance that used it is gone.
        PreferencesData::setUserApplicationDataDirectory ({});
        delete ui::SelectedUserOscStatus::getInstanceWithoutCreating();
        delete ui::SelectedUserModFXStatus::getInstanceWithoutCreating();
        delete ui::SelectedUserDelFXStatus::getInstanceWithoutCreating();
        delete ui::SelectedUserRevFXStatus::getInstanceWithoutCreating();
        // The base tears down last, once nothing refers to its slot set.
        SlotActionFixture::TearDown();
    }

    // A valid unit file of this device for the module ("osc", "modfx", ...),
    // by its URI as a drop gives it.
    juce::String writeUnitFile (const juce::String& fileName, const std::string& module, const std::string& name = "Test")
    {
        pelto_test::UnitManifest manifest;
        manifest.module = module;
        manifest.name = name;

        const auto file = folder.getFile().getChildFile (fileName);
        pelto_test::writeBytes (file, pelto_test::buildUnitArchive (manifest, 64, pelto_test::UnitArchiveBuilder::Compression::stored, true));
        return pelto_test::fileUriOf (file);
    }

    // Names a file that is never written, for entries a drop has to skip.
    juce::String uriInFolder (const juce::String& fileName) const
    {
        return pelto_test::fileUriOf (folder.getFile().getChildFile (fileName));
    }

    // Bypasses isInterestedInFileDrag, so each test checks that filesDropped itself refuses bad
    // input.
    static void drop (juce::FileDragAndDropTarget& target, const juce::StringArray& files, juce::Point<int> point)
    {
        target.filesDropped (files, point.x, point.y);
    }

    pelto_test::TestFolder folder { "panes" };
    // Held as the base type so that TearDown can destroy any pane; each test fills it.
    std::unique_ptr<UserUnitPane> pane;
};

//==============================================================================
struct OscFamily
{
    using PaneType = UserOscPaneComponent;
    using RecordType = zarnet_data::UserOscData;
    // Each family ties a pane to the record type its slots hold, the component name its list must
    // carry and the module string written into the manifest of a unit that pane accepts.
    static constexpr const char* tableName = "User Osc. List";
    static constexpr const char* module = "osc";
};

struct ModFXFamily
{
    using PaneType = UserModFXPaneComponent;
    using RecordType = zarnet_data::UserModFXData;
    static constexpr const char* tableName = "User ModFX List";
    static constexpr const char* module = "modfx";
};

struct DelFXFamily
{
    using PaneType = UserDelFXPaneComponent;
    using RecordType = zarnet_data::UserDelFXData;
    static constexpr const char* tableName = "User DelFX List";
    static constexpr const char* module = "delfx";
};

struct RevFXFamily
{
    using PaneType = UserRevFXPaneComponent;
    using RecordType = zarnet_data::UserRevFXData;
    static constexpr const char* tableName = "User RevFX List";
    static constexpr const char* module = "revfx";
};

// Fixture for the typed tests; F is one of the family structs.
template <class F>
class EveryPaneTest : public PaneFixture
{
protected:
    typename F::PaneType& makePane()
    {
        // The fixture takes ownership, while the caller gets a reference of the concrete pane type
        // to call its own members.
        auto owned = std::make_unique<typename F::PaneType>();
        auto& made = *owned;
        pane = std::move (owned);
        return made;
    }
};

using PaneFamilies = ::testing::Types<OscFamily, ModFXFamily, DelFXFamily, RevFXFamily>;
// Each TYPED_TEST below runs four times, once per family.
TYPED_TEST_SUITE (EveryPaneTest, PaneFamilies);

TYPED_TEST (EveryPaneTest, ItsListFillsThePageAndShowsTheBank)
{
    auto& page = this->makePane();
    auto& table = page.getUserList();
    auto& listBox = table.getListBox();

    // A new pane sizes itself to 720 × 530 before it is added to any parent.
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 0, 720, 530));
    EXPECT_EQ (table.getBounds(), page.getLocalBounds());
    EXPECT_EQ (table.getName(), TypeParam::tableName);
    // One row per slot of the family's record type.
    EXPECT_EQ (table.getNumRows(), TypeParam::RecordType::numSlots);
    EXPECT_EQ (listBox.getRowHeight(), rowHeight);
    EXPECT_EQ (listBox.getHeader().getHeight(), headerHeight);
    // Fully opaque black background.
    EXPECT_EQ (listBox.findColour (juce::ListBox::backgroundColourId), juce::Colour (0xFF000000));
    EXPECT_NE (dynamic_cast<zarnet_ui::ProgramListLookAndFeel*> (&table.getLookAndFeel()), nullptr);

    // Resizing the pane must resize the list with it.
    page.setSize (600, 400);
    EXPECT_EQ (table.getBounds(), juce::Rectangle<int> (0, 0, 600, 400));
}

TYPED_TEST (EveryPaneTest, AUnitOfItsModuleDroppedOnARowLandsInThatSlot)
{
    auto& page = this->makePane();
    const auto file = this->writeUnitFile ("unit.wobtalunit", TypeParam::module, "Dropped");

    // y = 65 falls in row 1, since (65 − 28) / 25 = 1.
    this->drop (page, { file }, pointOnRow (1));

    using Record = typename TypeParam::RecordType;
    const auto& slot = this->liveSet().template getData<Record> (1);
    EXPECT_EQ (slot.getState(), zarnet_data::kUserSlotStateLoaded);
    EXPECT_EQ (slot.getName(), "Dropped");
    // The free slot is still row 0, so the unit went to the row under the point and not to the
    // first free slot.
    EXPECT_EQ (this->liveSet().template findFreeSlot<Record>(), 0) << "only row 1 is filled";
}

//==============================================================================
using UserUnitPaneTest = PaneFixture;

TEST_F (UserUnitPaneTest, RowsFollowListHeightWhenThePreferencesChange)
{
    pane = std::make_unique<UserOscPaneComponent>();
    auto& listBox = pane->getUserList().getListBox();

    PreferencesData::getInstance()->setInt ("ListHeight", 40);
    // Storing a new height alone leaves the rows at 25.
    EXPECT_EQ (listBox.getRowHeight(), rowHeight) << "only the notification changes the rows";

    application::PreferencesDataChangeBroadcaster::getInstance()->sendChangeNotification();
    // The change notification is delivered through the message loop, so pending messages must be
    // run before the rows can change.
    pelto_test::dispatchPendingMessages();

    EXPECT_EQ (listBox.getRowHeight(), 40);
    // The header keeps its 28 pixels whatever ListHeight is.
    EXPECT_EQ (listBox.getHeader().getHeight(), headerHeight);
}

TEST_F (UserUnitPaneTest, ADeletedPaneLeavesTheOtherPanesListening)
{
    auto deleted = std::make_unique<UserOscPaneComponent>();
    pane = std::make_unique<UserDelFXPaneComponent>();
    // Destroying the older pane after the newer one is made checks that its removal does not
    // unhook the pane still listening.
    deleted.reset();

    PreferencesData::getInstance()->setInt ("ListHeight", 40);
    application::PreferencesDataChangeBroadcaster::getInstance()->sendChangeNotification();
    pelto_test::dispatchPendingMessages();

    EXPECT_EQ (pane->getUserList().getListBox().getRowHeight(), 40);
}

TEST_F (UserUnitPaneTest, SeveralFilesImportOnlyTheFirstUnitFileIntoTheRowUnderThePoint)
{
    pane = std::make_unique<UserOscPaneComponent>();
    const auto notes = uriInFolder ("notes.txt");
    const auto first = writeUnitFile ("first.wobtalunit", "osc", "First");
    const auto second = writeUnitFile ("second.wobtalunit", "osc", "Second");

    // The pane is held as UserUnitPane, so it is cast to reach its drop interface.
    drop (dynamic_cast<juce::FileDragAndDropTarget&> (*pane), { notes, first, second }, pointOnRow (3));

    // The text file is skipped, and only the first unit file goes into row 3 (y = 115).
    EXPECT_EQ (liveSet().getOscData (3).getName(), "First");
    // The second unit file does not spill into the next row.
    EXPECT_EQ (liveSet().getOscData (4).getState(), zarnet_data::kUserSlotStateEmpty);
    // One import makes exactly one undo entry.
    EXPECT_EQ (undoManager()->getUndoDescriptions().size(), 1);
}

TEST_F (UserUnitPaneTest, AnOccupiedSlotIsOverwrittenAndOneUndoRestoresIt)
{
    pane = std::make_unique<UserOscPaneComponent>();
    auto& target = dynamic_cast<juce::FileDragAndDropTarget&> (*pane);

    drop (target, { writeUnitFile ("old.wobtalunit", "osc", "Old") }, pointOnRow (0));
    // A sibling device's extension is accepted too, and it overwrites the filled slot.
    drop (target, { writeUnitFile ("new.bexnunit", "osc", "New") }, pointOnRow (0));
    EXPECT_EQ (liveSet().getOscData (0).getName(), "New");

    undoManager()->undo();
    // One undo brings back the whole previous slot, name included.
    EXPECT_EQ (liveSet().getOscData (0).getName(), "Old");
}

TEST_F (UserUnitPaneTest, AUnitOfAnotherModuleShowsTheWrongModuleAlertAndChangesNothing)
{
    pane = std::make_unique<UserModFXPaneComponent>();
    juce::String message;
    // The hook records the alert text and ends the modal loop, so the drop call can return.
    pelto_gui_test::whenDialogShows ([&message] (juce::DialogWindow& window)
    {
        message = findMessageText (window);
        window.exitModalState (0);
    });

    // An osc unit dropped on the modfx pane.
    drop (dynamic_cast<juce::FileDragAndDropTarget&> (*pane), { writeUnitFile ("osc.wobtalunit", "osc") }, pointOnRow (2));

    EXPECT_EQ (message, getReadErrorMessage (ReadErrorUserUnitFileWrongModule));
    EXPECT_EQ (liveSet().getModFXData (2).getState(), zarnet_data::kUserSlotStateEmpty);
    // A refused drop leaves the undo history untouched.
    EXPECT_TRUE (undoManager()->getUndoDescriptions().isEmpty());
}

// A URI that names no file on this machine is refused with its message:
// JUCE took it against the working folder, or cut it at the zero byte.
struct RefusedUriCase
{
    // Used both as the printed case name and as the generated test name, so it must be a valid
    // identifier.
    const char* name;
    const char* uri;
    // The expected error, whose message text the alert must show.
    ReadError error;
};

// Lets gtest print the case by name instead of dumping the struct's bytes.
void PrintTo (const RefusedUriCase& c, std::ostream* os)
{
    *os << c.name;
}

// The other-host URI passes the interest check (see interestCases) yet is refused here when
// dropped.
const RefusedUriCase refusedUriCases[] = {
    { "AnotherHost", "file://server/drop/a.wobtalunit", ReadErrorFileOnAnotherComputer },
    { "ZeroByte",    "file:///drop/a%00.wobtalunit",    ReadErrorZeroByteInFileAddress },
    { "Relative",    "drop/a.wobtalunit",               ReadErrorNotALocalFileAddress },
};

class RefusedUriDropTest : public PaneFixture, public ::testing::WithParamInterface<RefusedUriCase>
{
};

TEST_P (RefusedUriDropTest, ShowsItsMessageAndChangesNothing)
{
    pane = std::make_unique<UserOscPaneComponent>();
    juce::String message;
    pelto_gui_test::whenDialogShows ([&message] (juce::DialogWindow& window)
    {
        message = findMessageText (window);
        window.exitModalState (0);
    });

    drop (dynamic_cast<juce::FileDragAndDropTarget&> (*pane), { GetParam().uri }, pointOnRow (0));

    EXPECT_EQ (message, getReadErrorMessage (GetParam().error));
    EXPECT_EQ (liveSet().getOscData (0).getState(), zarnet_data::kUserSlotStateEmpty);
    EXPECT_TRUE (undoManager()->getUndoDescriptions().isEmpty());
}

// Names each instance after its case, as in
// Uris/RefusedUriDropTest.ShowsItsMessageAndChangesNothing/ZeroByte.
INSTANTIATE_TEST_SUITE_P (Uris, RefusedUriDropTest, ::testing::ValuesIn (refusedUriCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (UserUnitPaneTest, WhileAModalDialogIsUpFilesAreRefused)
{
    pane = std::make_unique<UserOscPaneComponent>();
    auto& target = dynamic_cast<juce::FileDragAndDropTarget&> (*pane);
    const auto file = writeUnitFile ("unit.wobtalunit", "osc");
    // While the flag is set, the pane refuses both drag interest and the drop itself.
    ui::ModalDialogState::getInstance()->setModalDialogShowing (true);

    EXPECT_FALSE (target.isInterestedInFileDrag ({ file }));

    drop (target, { file }, pointOnRow (0));
    EXPECT_EQ (liveSet().getOscData (0).getState(), zarnet_data::kUserSlotStateEmpty);

    ui::ModalDialogState::getInstance()->setModalDialogShowing (false);
    // Clearing the flag brings back interest in the same file.
    EXPECT_TRUE (target.isInterestedInFileDrag ({ file }));
}

TEST_F (UserUnitPaneTest, ADropBelowTheLastRowImportsNothing)
{
    pane = std::make_unique<UserDelFXPaneComponent>();
    const auto file = writeUnitFile ("delay.wobtalunit", "delfx");

    // The test expects row 8 (y = 240) to lie past the delfx list's last row; y = 500 lies further
    // below.
    for (const auto& point : { pointOnRow (8), juce::Point<int> (100, 500) })
        drop (dynamic_cast<juce::FileDragAndDropTarget&> (*pane), { file }, point);

    // Slot 0 still free shows that no drop was placed anywhere.
    EXPECT_EQ (liveSet().findFreeDelFXSlot(), 0);
    EXPECT_TRUE (undoManager()->getUndoDescriptions().isEmpty());
}

TEST_F (UserUnitPaneTest, ADropOnTheColumnHeaderImportsNothing)
{
    pane = std::make_unique<UserOscPaneComponent>();
    const auto file = writeUnitFile ("osc.wobtalunit", "osc");

    // y = 10 and y = 27 both fall inside the 28-pixel header.
    for (const auto y : { 10, headerHeight - 1 })
        drop (dynamic_cast<juce::FileDragAndDropTarget&> (*pane), { file }, { 100, y });

    EXPECT_EQ (liveSet().findFreeOscSlot(), 0);
    EXPECT_TRUE (undoManager()->getUndoDescriptions().isEmpty());
}

TEST_F (UserUnitPaneTest, ADropOfNoUnitFileImportsNothing)
{
    pane = std::make_unique<UserDelFXPaneComponent>();
    // The contents are a valid delfx unit, but the .zip extension alone makes the drop refused.
    const auto file = writeUnitFile ("delay.zip", "delfx");

    drop (dynamic_cast<juce::FileDragAndDropTarget&> (*pane), { file }, pointOnRow (0));

    EXPECT_EQ (liveSet().findFreeDelFXSlot(), 0);
}

//==============================================================================
struct InterestCase
{
    const char* name;
    // Paths or file URIs, as a drag would hand them over; an empty list is allowed.
    std::vector<const char*> files;
    // What isInterestedInFileDrag must answer for the list.
    bool interested;
};

// Matching goes by the last extension, ignores case and accepts any of the three unit extensions.
// URIs are unescaped before matching, and a zero byte cuts the name there. One unit file among
// others is enough for interest.
const InterestCase interestCases[] = {
    { "ThisDevicesUnit",        { "/drop/a.wobtalunit" },                    true },
    { "SiblingDeviceUnit",      { "/drop/a.bexnunit" },                      true },
    { "OtherSiblingDeviceUnit", { "/drop/a.trubexunit" },                    true },
    { "ExtensionInCapitals",    { "/drop/A.WOBTALUNIT" },                    true },
    { "ExtensionInMixedCase",   { "/drop/a.TrubexUnit" },                    true },
    { "OneUnitAmongOthers",     { "/drop/a.txt", "/drop/b.bexnunit" },       true },
    { "NoUnitAmongSeveral",     { "/drop/a.txt", "/drop/b.zip" },            false },
    { "UnitExtensionNotLast",   { "/drop/a.wobtalunit.txt" },                false },
    { "NameWithoutExtension",   { "/drop/wobtalunit" },                      false },
    { "NoFiles",                {},                                          false },
    { "UriOfAUnit",             { "file:///drop/a.wobtalunit" },             true },
    { "NameNotInUtf8",          { "file:///drop/%83h%83%89.WobtalUnit" },    true },
    { "EscapedExtension",       { "file:///drop/a%2Ewobtalunit" },           true },
    { "UnitOnAnotherHost",      { "file://server/drop/a.wobtalunit" },       true },
    { "ExtensionBeforeAZero",   { "file:///drop/a.wobtalunit%00.png" },      false },
};

// Prints the case name only; the vector of file names would be unreadable.
void PrintTo (const InterestCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileDragInterestTest : public PaneFixture, public ::testing::WithParamInterface<InterestCase>
{
};

TEST_P (FileDragInterestTest, ByExtension)
{
    pane = std::make_unique<UserRevFXPaneComponent>();
    juce::StringArray files;

    // Copied into a StringArray, the type the drag interface takes.
    for (const auto* file : GetParam().files)
        files.add (file);

    EXPECT_EQ (dynamic_cast<juce::FileDragAndDropTarget&> (*pane).isInterestedInFileDrag (files), GetParam().interested);
}

// Names each instance after its case, as with the refused URIs.
INSTANTIATE_TEST_SUITE_P (Files, FileDragInterestTest, ::testing::ValuesIn (interestCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (UserUnitPaneTest, TheMainWindowsTabsHoldTheFourPanesInOrder)
{
    // Built directly, without a window.
    MainComponent content;
    auto* tabs = content.getTabbedComponent();

    // ASSERT stops the test here, so the tab lookups below never ask for a missing index.
    ASSERT_EQ (tabs->getNumTabs(), 4);
    EXPECT_NE (dynamic_cast<UserOscPaneComponent*> (tabs->getTabContentComponent (0)), nullptr);
    EXPECT_NE (dynamic_cast<UserModFXPaneComponent*> (tabs->getTabContentComponent (1)), nullptr);
    EXPECT_NE (dynamic_cast<UserDelFXPaneComponent*> (tabs->getTabContentComponent (2)), nullptr);
    EXPECT_NE (dynamic_cast<UserRevFXPaneComponent*> (tabs->getTabContentComponent (3)), nullptr);
}
}
