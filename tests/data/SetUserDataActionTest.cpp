/*
 * Tests SetUserDataAction, which swaps the whole live slot set for another in one undoable step,
 * run through the application undo manager. The tests check the swap with its undo and redo, and
 * the edit flag and its notifications when a received set is adopted and its history forgotten.
 * They also check how the action's unit size meets the manager's storage limit and minimum
 * transaction count.
 */
#include "SlotActionTestSupport.h"

#include "data/SetUserDataAction.h"
#include "data/UserSlotDataAction.h"
#include "support/MessageLoop.h"

namespace
{
using namespace zarnet_action;
using namespace zarnet_data;
using pelto_test::makeLoadedRecord;
using pelto_test::makeReceivedRecord;
using pelto_test::sameRecord;
using pelto_test::sameSlots;

class SetUserDataActionTest : public pelto_test::SlotActionFixture
{
protected:
    // Builds one received record in every bank, each with its own slot and tag; every call yields
    // equal data, so the set can be rebuilt for comparison.
    static UserData receivedSet()
    {
        UserData received;
        received.getOscData (0) = makeReceivedRecord<UserOscData> (0, 1);
        received.getModFXData (15) = makeReceivedRecord<UserModFXData> (15, 2);
        received.getDelFXData (7) = makeReceivedRecord<UserDelFXData> (7, 3);
        received.getRevFXData (3) = makeReceivedRecord<UserRevFXData> (3, 4);
        return received;
    }

    // What the receive command does after a successful receive.
    static void adopt (const UserData& received)
    {
        performAlone ("Receive UserData", new SetUserDataAction (received));
        forgetHistory();
    }
};

TEST_F (SetUserDataActionTest, ReplacesTheWholeSetAndUndoBringsTheOldOneBack)
{
    liveSet().getOscData (4) = makeLoadedRecord<UserOscData> (9);
    // Slot 4 gets a loaded record first, so the set before differs from the received one and undo
    // visibly restores it.
    const UserData before = liveSet();

    ASSERT_TRUE (performAlone ("Receive UserData", new SetUserDataAction (receivedSet())));
    EXPECT_TRUE (sameSlots (liveSet(), receivedSet()));
    EXPECT_TRUE (isEdited());
    EXPECT_EQ (undoManager()->getNumberOfUnitsTakenUpByStoredCommands(), 5840);

    ASSERT_TRUE (undoManager()->undo());
    EXPECT_TRUE (sameSlots (liveSet(), before));
    EXPECT_FALSE (isEdited());

    ASSERT_TRUE (undoManager()->redo());
    EXPECT_TRUE (sameSlots (liveSet(), receivedSet()));
}

TEST_F (SetUserDataActionTest, ReceiveGivesOneWalkThatReadsNotModifiedWhetherOrNotTheSetWasModified)
{
    // The fixture is not reset between the two passes: the second starts from the set the first
    // adopted, with the modification added on top.
    for (const bool modifiedBefore : { false, true })
    {
        SCOPED_TRACE (modifiedBefore);
        if (modifiedBefore)
            performAlone ("LoadUserOscData", new SetUserOscDataAction (2, makeLoadedRecord<UserOscData> (5)));
        pelto_test::dispatchPendingMessages();
        pelto_test::CountingEditStatusListener listener;

        // From a clear flag, perform sets it and forgetHistory clears it again within one turn,
        // yet the listener still gets one walk, and it reads false.
        adopt (receivedSet());
        pelto_test::dispatchPendingMessages();

        EXPECT_EQ (listener.flagsSeen, (std::vector<bool> { false }));
        EXPECT_FALSE (undoManager()->canUndo());
        EXPECT_TRUE (sameSlots (liveSet(), receivedSet()));
    }
}

TEST_F (SetUserDataActionTest, SizesCountAgainstTheUndoLimit)
{
    // 2000000 units hold 342 whole sets of 5840; older ones are dropped.
    for (int i = 0; i < 400; ++i)
    {
        performAlone ("Receive UserData", new SetUserDataAction (receivedSet()));
    }

    // 342 × 5840 = 1997280 fits under 2000000, while 343 sets would need 2003120.
    EXPECT_EQ (undoManager()->getNumberOfUnitsTakenUpByStoredCommands(), 342 * 5840);

    int steps = 0;
    while (undoManager()->undo())
        ++steps;
    EXPECT_EQ (steps, 342);
}

TEST_F (SetUserDataActionTest, AtLeastTheMinimumNumberOfTransactionsIsKept)
{
    undoManager()->setMaxNumberOfStoredUnits (5840, 20);

    for (int i = 0; i < 30; ++i)
    {
        performAlone ("LoadUserOscData", new SetUserOscDataAction (0, makeLoadedRecord<UserOscData> (static_cast<uint8_t> (i))));
        performAlone ("Receive UserData", new SetUserDataAction (receivedSet()));
    }

    // 60 transactions are made and any two of them exceed 5840 units, so only the minimum of 20
    // newest transactions, ten loads and ten receives, is kept: 10 × (116 + 5840) = 59560.
    EXPECT_EQ (undoManager()->getNumberOfUnitsTakenUpByStoredCommands(), 10 * (116 + 5840));
}
}
