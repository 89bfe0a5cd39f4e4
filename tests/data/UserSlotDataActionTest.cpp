/*
 * Tests the per-slot set and clear actions of all four banks and how they combine into undo
 * transactions. A typed suite runs the same checks on each bank through Bank, which names its
 * record type and its two action types. A second fixture drives oscillator, delay and reverb
 * actions by hand to test transactions of several steps. On undo, each action is expected to
 * restore both the slot and the edit flag it found when performed. Drag moves and copies take
 * their source records from a snapshot taken before the transaction.
 */
#include "SlotActionTestSupport.h"

#include "data/UserSlotDataAction.h"
#include "support/MessageLoop.h"

#include <climits>
#include <vector>

namespace
{
using namespace zarnet_action;
using namespace zarnet_data;
using pelto_test::makeLoadedRecord;
using pelto_test::makeReceivedRecord;
using pelto_test::sameRecord;
using pelto_test::sameSlots;

template <class RecordType, class SetAction, class ClearAction>
struct Bank
{
    using Record = RecordType;
    using Set = SetAction;
    using Clear = ClearAction;
};

using Banks = ::testing::Types<Bank<UserOscData, SetUserOscDataAction, ClearUserOscDataAction>,
                               Bank<UserModFXData, SetUserModFXDataAction, ClearUserModFXDataAction>,
                               Bank<UserDelFXData, SetUserDelFXDataAction, ClearUserDelFXDataAction>,
                               Bank<UserRevFXData, SetUserRevFXDataAction, ClearUserRevFXDataAction>>;

template <class B>
class UserSlotDataActionTest : public pelto_test::SlotActionFixture
{
protected:
    using Record = typename B::Record;

    static Record& slot (int index) { return liveSet().template getData<Record> (index); }

    static void set (const char* transaction, int index, const Record& record)
    {
        // The result of perform is dropped; a refused action still begins a transaction but leaves
        // nothing to undo, as the refusal test checks.
        performAlone (transaction, new typename B::Set (index, record));
    }

    static void clear (const char* transaction, int index)
    {
        performAlone (transaction, new typename B::Clear (index));
    }
};

TYPED_TEST_SUITE (UserSlotDataActionTest, Banks);

TYPED_TEST (UserSlotDataActionTest, SetReplacesTheLiveSlotAndUndoBringsBackTheFormerRecordWhole)
{
    using Record = typename TypeParam::Record;
    const auto received = makeReceivedRecord<Record> (5, 1);
    const auto loaded = makeLoadedRecord<Record> (2);
    // Written straight into the live set, outside the history, so the flag stays clear and undo
    // has this received record to bring back.
    this->slot (3) = received;

    this->set ("LoadUserData", 3, loaded);
    EXPECT_TRUE (sameRecord (this->slot (3), loaded));
    EXPECT_TRUE (this->isEdited());

    ASSERT_TRUE (this->undoManager()->undo());
    EXPECT_TRUE (sameRecord (this->slot (3), received));
    // Undo restores the whole record, including its device slot index and on-device state, not
    // only the unit.
    EXPECT_EQ (this->slot (3).getDeviceSlotIndex(), 5);
    EXPECT_EQ (this->slot (3).getState(), kUserSlotStateOnDevice);
    EXPECT_FALSE (this->isEdited());

    ASSERT_TRUE (this->undoManager()->redo());
    EXPECT_TRUE (sameRecord (this->slot (3), loaded));
    EXPECT_TRUE (this->isEdited());
}

TYPED_TEST (UserSlotDataActionTest, ClearEmptiesTheSlotEvenWhenItIsEmptyAlready)
{
    using Record = typename TypeParam::Record;
    const auto last = Record::numSlots - 1;
    const auto loaded = makeLoadedRecord<Record> (7);
    this->slot (last) = loaded;

    this->clear ("ClearUserData", last);
    EXPECT_TRUE (sameRecord (this->slot (last), Record()));
    // Clearing an already empty slot is still performed and stored, which is why two undos are
    // needed below.
    this->clear ("ClearUserData", last);
    EXPECT_TRUE (sameRecord (this->slot (last), Record()));
    EXPECT_TRUE (this->isEdited());

    ASSERT_TRUE (this->undoManager()->undo());
    EXPECT_TRUE (sameRecord (this->slot (last), Record()));
    // The first undo puts back the flag that the second clear found, which the first clear had
    // set.
    EXPECT_TRUE (this->isEdited());

    ASSERT_TRUE (this->undoManager()->undo());
    EXPECT_TRUE (sameRecord (this->slot (last), loaded));
    EXPECT_FALSE (this->isEdited());
}

TYPED_TEST (UserSlotDataActionTest, IndexOutsideTheBankIsRefusedWithoutAStepOrAWord)
{
    using Record = typename TypeParam::Record;
    const UserData before = this->liveSet();

    for (const int index : { -1, Record::numSlots, 16, INT_MIN, INT_MAX })
    {
        ::testing::internal::CaptureStdout();
        // The actions are built on the stack and called directly, so their perform and undo
        // results can be checked apart from the undo manager.
        typename TypeParam::Set setAction (index, makeLoadedRecord<Record> (1));
        typename TypeParam::Clear clearAction (index);
        EXPECT_FALSE (setAction.perform()) << index;
        EXPECT_FALSE (clearAction.perform()) << index;
        EXPECT_FALSE (setAction.undo()) << index;

        this->set ("Refused", index, makeLoadedRecord<Record> (1));
        this->clear ("Refused", index);
        // Unlike the UserData accessors, which print an error line for a bad index, the refused
        // actions print nothing.
        EXPECT_EQ (::testing::internal::GetCapturedStdout(), "") << index;
    }

    EXPECT_FALSE (this->undoManager()->canUndo());
    EXPECT_EQ (this->undoManager()->getNumberOfUnitsTakenUpByStoredCommands(), 0);
    EXPECT_FALSE (this->isEdited());
    EXPECT_TRUE (sameSlots (this->liveSet(), before));
}

TYPED_TEST (UserSlotDataActionTest, EachActionCountsAHundredAndSixteenUnits)
{
    using Record = typename TypeParam::Record;

    this->set ("LoadUserData", 0, makeLoadedRecord<Record> (1));
    EXPECT_EQ (this->undoManager()->getNumberOfUnitsTakenUpByStoredCommands(), 116);

    this->clear ("ClearUserData", 0);
    // Set and clear each store 116 units, so the two steps give 232.
    EXPECT_EQ (this->undoManager()->getNumberOfUnitsTakenUpByStoredCommands(), 232);
}

class SlotTransactionTest : public pelto_test::SlotActionFixture
{
protected:
    static UserOscData& osc (int index) { return liveSet().getOscData (index); }
};

TEST_F (SlotTransactionTest, UndoingATransactionOfSeveralActionsRestoresTheFlagBeforeIt)
{
    // Both passes share one fixture; forgetHistory at the end of the first clears history and
    // flag, so the second starts clean before its own load.
    for (const bool editedBefore : { false, true })
    {
        SCOPED_TRACE (editedBefore);
        // In the second pass this load is a transaction of its own, so the later undo reverts only
        // the clears and the flag stays set.
        if (editedBefore)
            performAlone ("LoadUserOscData", new SetUserOscDataAction (9, makeLoadedRecord<UserOscData> (9)));

        undoManager()->beginNewTransaction ("ClearUserOscData");
        for (const int row : { 4, 1, 9 })
            undoManager()->perform (new ClearUserOscDataAction (row));
        EXPECT_TRUE (isEdited());

        ASSERT_TRUE (undoManager()->undo());
        EXPECT_EQ (isEdited(), editedBefore);

        forgetHistory();
    }
}

TEST_F (SlotTransactionTest, UndoingEveryTransactionSinceTheLastClearLeavesTheSetNotModified)
{
    performAlone ("LoadUserOscData", new SetUserOscDataAction (0, makeLoadedRecord<UserOscData> (1)));
    // forgetHistory makes the loaded slot 0 the saved state: no history and a clear flag.
    forgetHistory();

    performAlone ("LoadUserOscData", new SetUserOscDataAction (1, makeLoadedRecord<UserOscData> (2)));
    performAlone ("LoadUserModFXData", new SetUserModFXDataAction (1, makeLoadedRecord<UserModFXData> (3)));
    performAlone ("ClearUserOscData", new ClearUserOscDataAction (0));

    while (undoManager()->canUndo())
    {
        EXPECT_TRUE (isEdited());
        undoManager()->undo();
    }

    EXPECT_FALSE (isEdited());
    // Undoing the clear of slot 0 brings back the record loaded before the history was forgotten.
    EXPECT_TRUE (sameRecord (osc (0), makeLoadedRecord<UserOscData> (1)));

    undoManager()->redo();
    EXPECT_TRUE (isEdited());
}

TEST_F (SlotTransactionTest, RedoCapturesTheSlotAndTheFlagAnew)
{
    const auto loaded = makeLoadedRecord<UserOscData> (1);
    performAlone ("LoadUserOscData", new SetUserOscDataAction (2, loaded));
    undoManager()->undo();

    // Changed outside the history between undo and redo.
    const auto received = makeReceivedRecord<UserOscData> (6, 2);
    osc (2) = received;
    application::DataEditStatus::getInstance()->setEdited();

    // Redo takes the slot and flag as they are now, the received record and a set flag, so the
    // next undo restores those rather than what the first perform saw.
    undoManager()->redo();
    EXPECT_TRUE (sameRecord (osc (2), loaded));

    undoManager()->undo();
    EXPECT_TRUE (sameRecord (osc (2), received));
    EXPECT_TRUE (isEdited());
}

TEST_F (SlotTransactionTest, RefusedActionsAreMissingFromATransactionAndTheOthersStay)
{
    undoManager()->beginNewTransaction ("ClearUserDelFXData");
    liveSet().getDelFXData (2) = makeLoadedRecord<UserDelFXData> (2);
    // Row 2 is cleared while -1 and 8 are refused, as the 116 units of a single stored action
    // confirm.
    for (const int row : { 8, 2, -1 })
        undoManager()->perform (new ClearUserDelFXDataAction (row));

    EXPECT_EQ (undoManager()->getNumberOfUnitsTakenUpByStoredCommands(), 116);
    undoManager()->undo();
    EXPECT_TRUE (sameRecord (liveSet().getDelFXData (2), makeLoadedRecord<UserDelFXData> (2)));
}

// A drag performs its set actions from a copy of the set taken before the
// drag, because earlier actions of the transaction overwrite later sources.
TEST_F (SlotTransactionTest, DragMoveReadsItsSourcesFromTheSnapshot)
{
    for (int i = 0; i < 4; ++i)
        osc (i) = makeReceivedRecord<UserOscData> (i, static_cast<uint8_t> (10 + i));
    const UserData before = liveSet();

    // Row 0 dragged below row 2: slot i receives slot order[i].
    const std::vector<int> order { 1, 2, 0, 3 };
    const UserData snapshot = liveSet();
    undoManager()->beginNewTransaction ("DragInsert");
    // Slot 3 keeps its own record and gets no action, so three steps are performed. Had they read
    // the live set, slot 2 would get what slot 0 held after the first step, old slot 1, and old
    // slot 0 would be lost.
    for (int i = 0; i < static_cast<int> (order.size()); ++i)
        if (order[(size_t) i] != i)
            undoManager()->perform (new SetUserOscDataAction (i, snapshot.getOscData (order[(size_t) i])));

    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (sameRecord (osc (i), before.getOscData (order[(size_t) i]))) << i;
    EXPECT_EQ (osc (2).getDeviceSlotIndex(), 0) << "a moved record keeps its device slot index";

    undoManager()->undo();
    // One undo reverts all three actions, since they form one transaction.
    EXPECT_TRUE (sameSlots (liveSet(), before));
    EXPECT_FALSE (isEdited());
}

TEST_F (SlotTransactionTest, DragCopyFillsEveryDestinationFromTheSnapshot)
{
    const auto revFX = [] (int i) -> UserRevFXData& { return liveSet().getRevFXData (i); };
    revFX (0) = makeLoadedRecord<UserRevFXData> (1);
    revFX (1) = makeLoadedRecord<UserRevFXData> (2);
    const UserData before = liveSet();

    // Rows 0 and 1 copied onto rows 1 and 2.
    const UserData snapshot = liveSet();
    undoManager()->beginNewTransaction ("DragCopy");
    undoManager()->perform (new SetUserRevFXDataAction (1, snapshot.getRevFXData (0)));
    // This step's source, row 1, was overwritten by the step before; the snapshot still holds its
    // old record.
    undoManager()->perform (new SetUserRevFXDataAction (2, snapshot.getRevFXData (1)));

    EXPECT_TRUE (sameRecord (revFX (1), before.getRevFXData (0)));
    EXPECT_TRUE (sameRecord (revFX (2), before.getRevFXData (1)));

    undoManager()->undo();
    EXPECT_TRUE (sameSlots (liveSet(), before));
}

TEST_F (SlotTransactionTest, DragThatChangesNothingLeavesNoTransaction)
{
    undoManager()->beginNewTransaction ("DragInsert");

    // Beginning a transaction without performing anything leaves no step to undo.
    EXPECT_FALSE (undoManager()->canUndo());
}
}
