/*
 * Typed tests run one suite over the four user-unit list controllers, each paired with the
 * selection status singleton of its own bank, plus single-bank tests for the oscillator and
 * delay-effect banks. The fixture fills every slot of the live set with a distinct loaded record
 * and snapshots the set in before. Each test then calls selectionChanged, reorderSlots or
 * copySlots and compares the live slots against that snapshot. Undo descriptions and the action
 * count of the current transaction show how each call is grouped for undo, and undoing is expected
 * to bring back the snapshot exactly. TearDown deletes all four status singletons so that no
 * selection carries over into the next test.
 */
#include <gtest/gtest.h>

#include "data/SlotActionTestSupport.h"
#include "ui/UserDelFXListController.h"
#include "ui/UserModFXListController.h"
#include "ui/UserOscListController.h"
#include "ui/UserRevFXListController.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace
{
using pelto_test::makeLoadedRecord;
using pelto_test::makeReceivedRecord;
using pelto_test::sameRecord;
using pelto_test::sameSlots;

// Pairs a controller with the status singleton its selection must reach; Record is taken from the
// controller so the fixture fills the same bank that the controller edits.
template <class Controller, class Status>
struct Family
{
    using ControllerType = Controller;
    using StatusType = Status;
    using Record = typename Controller::Record;
};

using Families = ::testing::Types<Family<zarnet_ui::UserOscListController, ui::SelectedUserOscStatus>,
                                  Family<zarnet_ui::UserModFXListController, ui::SelectedUserModFXStatus>,
                                  Family<zarnet_ui::UserDelFXListController, ui::SelectedUserDelFXStatus>,
                                  Family<zarnet_ui::UserRevFXListController, ui::SelectedUserRevFXStatus>>;

// Collects the status singleton's selected rows in position order, so the result can be compared
// directly with a vector literal such as { 3, 5 }.
template <class Status>
std::vector<int> selectedRows()
{
    std::vector<int> rows;

    for (int position = 0; position < Status::getInstance()->getNumSelectedRows(); ++position)
        rows.push_back (Status::getInstance()->getSelectedRow (position));

    return rows;
}

// Builds order[i] == i, the order that reorderSlots treats as no change; for example, 4 gives { 0,
// 1, 2, 3 }.
std::vector<int> identityOrder (int numSlots)
{
    std::vector<int> order (static_cast<size_t> (numSlots));
    std::iota (order.begin(), order.end(), 0);
    return order;
}

// A live slot set whose bank holds a distinct loaded record in every slot,
// placed without leaving history.
template <class Record>
class SlotListControllerFixture : public pelto_test::SlotActionFixture
{
protected:
    void SetUp() override
    {
        SlotActionFixture::SetUp();

        // Seeds the records with index + 1, so each slot gets a different record (slot 0 gets 1,
        // slot 15 gets 16) and any misplaced copy shows up as a mismatch.
        for (int index = 0; index < Record::numSlots; ++index)
            slot (index) = makeLoadedRecord<Record> (static_cast<uint8_t> (index + 1));

        // The snapshot is taken after filling, so sameSlots and slotBefore measure only what the
        // controller changed.
        before = liveSet();
    }

    void TearDown() override
    {
        // Going through getInstanceWithoutCreating avoids building a status only to delete it; all
        // four are deleted because the typed tests read every bank's status.
        delete ui::SelectedUserOscStatus::getInstanceWithoutCreating();
        delete ui::SelectedUserModFXStatus::getInstanceWithoutCreating();
        delete ui::SelectedUserDelFXStatus::getInstanceWithoutCreating();
        delete ui::SelectedUserRevFXStatus::getInstanceWithoutCreating();
        SlotActionFixture::TearDown();
    }

    // Returns a reference into the live bank, so assigning through it replaces the stored record.
    static Record& slot (int index) { return liveSet().template getData<Record> (index); }
    const Record& slotBefore (int index) const { return before.template getData<Record> (index); }

    static juce::StringArray undoSteps() { return undoManager()->getUndoDescriptions(); }

    zarnet_data::UserData before;
};

template <class F>
class UserSlotListControllerTest : public SlotListControllerFixture<typename F::Record>
{
protected:
    // Built on the live set when the fixture is constructed; every typed test drives this one
    // instance.
    typename F::ControllerType controller { &this->liveSet() };
};

TYPED_TEST_SUITE (UserSlotListControllerTest, Families);

TYPED_TEST (UserSlotListControllerTest, TheSelectionGoesToTheBanksOwnStatus)
{
    this->controller.selectionChanged ({ 3, 5 });

    EXPECT_EQ (selectedRows<typename TypeParam::StatusType>(), (std::vector<int> { 3, 5 }));

    const std::vector<int> initial { 0 };
    // Each comparison adds 1 for a bank still at its initial { 0 }. For the oscillator family, Osc
    // holds { 3, 5 } and the other three hold { 0 }, giving 3, so only the chosen bank changed.
    const int untouched = (selectedRows<ui::SelectedUserOscStatus>() == initial)
                        + (selectedRows<ui::SelectedUserModFXStatus>() == initial)
                        + (selectedRows<ui::SelectedUserDelFXStatus>() == initial)
                        + (selectedRows<ui::SelectedUserRevFXStatus>() == initial);
    EXPECT_EQ (untouched, 3) << "the other banks keep their initial row 0";
}

TYPED_TEST (UserSlotListControllerTest, MovingSlotZeroBelowSlotTwoIsOneUndoStepOfThreeActions)
{
    using Record = typename TypeParam::Record;

    // Each entry names the old slot that moves into that position: new 0 takes old 1, new 1 takes
    // old 2 and new 2 takes old 0, which the checks below trace.
    auto order = identityOrder (Record::numSlots);
    order[0] = 1;
    order[1] = 2;
    order[2] = 0;
    this->controller.reorderSlots (order, 3);

    EXPECT_TRUE (sameRecord (this->slot (0), this->slotBefore (1)));
    EXPECT_TRUE (sameRecord (this->slot (1), this->slotBefore (2)));
    EXPECT_TRUE (sameRecord (this->slot (2), this->slotBefore (0)));
    EXPECT_TRUE (sameRecord (this->slot (3), this->slotBefore (3)));
    EXPECT_EQ (this->undoSteps(), juce::StringArray ("DragInsert"));
    // Three actions correspond to the three slots whose contents change while slot 3 stays put;
    // they share one transaction, so a single undo reverts all of them.
    EXPECT_EQ (this->undoManager()->getNumActionsInCurrentTransaction(), 3);

    this->undoManager()->undo();
    EXPECT_TRUE (sameSlots (this->liveSet(), this->before));
}

using OscControllerTest = SlotListControllerFixture<zarnet_data::UserOscData>;
using DelFXControllerTest = SlotListControllerFixture<zarnet_data::UserDelFXData>;

TEST_F (OscControllerTest, AnUnchangedOrderPerformsNothingAndLeavesNoStep)
{
    zarnet_ui::UserOscListController controller (&liveSet());

    // The oscillator bank has 16 slots; an identity order must leave no undo step and must not
    // mark the set as edited.
    controller.reorderSlots (identityOrder (16), 4);

    EXPECT_TRUE (undoSteps().isEmpty());
    EXPECT_FALSE (isEdited());
    EXPECT_TRUE (sameSlots (liveSet(), before));
}

TEST_F (OscControllerTest, AReversedBankReadsEverySourceFromBeforeTheDrag)
{
    zarnet_ui::UserOscListController controller (&liveSet());
    auto order = identityOrder (16);
    // Every slot changes here. Sources must be read from the state before the drag, or slot 15
    // would read slot 0 after slot 0 had already been overwritten.
    std::reverse (order.begin(), order.end());

    controller.reorderSlots (order, 0);

    for (int index = 0; index < 16; ++index)
        EXPECT_TRUE (sameRecord (slot (index), slotBefore (15 - index))) << "slot " << index;

    EXPECT_EQ (undoSteps(), juce::StringArray ("DragInsert"));
}

TEST_F (OscControllerTest, CopyingASlotOntoItselfIsAStepThatChangesNothing)
{
    zarnet_ui::UserOscListController controller (&liveSet());

    // Pairs are { destination, source }. Copying slot 3 onto itself still records one DragCopy
    // action, unlike an unchanged reorder, which records nothing.
    controller.copySlots ({ { 3, 3 } }, 3);

    EXPECT_EQ (undoSteps(), juce::StringArray ("DragCopy"));
    EXPECT_EQ (undoManager()->getNumActionsInCurrentTransaction(), 1);
    EXPECT_TRUE (sameSlots (liveSet(), before));
}

TEST_F (OscControllerTest, AnOverlappingCopyTakesTheContentsFromBeforeTheDrag)
{
    zarnet_ui::UserOscListController controller (&liveSet());

    // Slot 1 is both the destination of the first pair and the source of the second; slot 2 must
    // get slot 1's contents from before the drag, not the copy of slot 0.
    controller.copySlots ({ { 1, 0 }, { 2, 1 } }, 1);

    EXPECT_TRUE (sameRecord (slot (0), slotBefore (0)));
    EXPECT_TRUE (sameRecord (slot (1), slotBefore (0)));
    EXPECT_TRUE (sameRecord (slot (2), slotBefore (1)));
    EXPECT_EQ (undoSteps(), juce::StringArray ("DragCopy"));

    undoManager()->undo();
    EXPECT_TRUE (sameSlots (liveSet(), before));
}

TEST_F (DelFXControllerTest, ACopyOrAMoveCarriesTheDeviceSlotIndexAndState)
{
    zarnet_ui::UserDelFXListController controller (&liveSet());
    // A received record stores a device slot index (5 here). After the copy into slot 0 and the
    // swap that moves it from 6 to 7, both slots must keep that index and the on-device state.
    slot (6) = makeReceivedRecord<zarnet_data::UserDelFXData> (5, 0x70);
    const auto received = slot (6);

    controller.copySlots ({ { 0, 6 } }, 0);
    auto order = identityOrder (8);
    std::swap (order[6], order[7]);
    controller.reorderSlots (order, 8);

    for (int index : { 0, 7 })
    {
        EXPECT_EQ (slot (index).getState(), zarnet_data::kUserSlotStateOnDevice) << "slot " << index;
        EXPECT_EQ (slot (index).getDeviceSlotIndex(), 5) << "slot " << index;
        EXPECT_TRUE (sameRecord (slot (index), received)) << "slot " << index;
    }

    // Undo descriptions are listed newest first, so the later reorder comes before the copy.
    EXPECT_EQ (undoSteps(), juce::StringArray ({ "DragInsert", "DragCopy" }));
}

TEST_F (DelFXControllerTest, ASourceOutsideTheBankCopiesTheEmptySpareAndReportsTheIndex)
{
    zarnet_ui::UserDelFXListController controller (&liveSet());

    testing::internal::CaptureStdout();
    // The delay bank has 8 slots, so source 8 is one past the end. The controller prints the index
    // error and copies an empty record, which leaves slot 2 empty.
    controller.copySlots ({ { 2, 8 } }, 2);
    const auto output = testing::internal::GetCapturedStdout();

    EXPECT_EQ (output, "User delay fx slot index error: 8\n");
    EXPECT_EQ (slot (2).getState(), zarnet_data::kUserSlotStateEmpty);
}
}
