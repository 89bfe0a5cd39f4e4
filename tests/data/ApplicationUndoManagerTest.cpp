/*
 * Tests how ApplicationUndoManager keeps the edit flag and notifies DataChangeBroadcaster.
 * FlagKeepingAction changes an int and saves the flag before the change so undo can restore it;
 * edit wraps one such action in its own transaction. DataChangeBroadcasterTest counts observer
 * walks with walksAfter, which dispatches pending messages before and after a change, so only the
 * notifications that change queued are counted.
 */
#include "EditStateTestSupport.h"

#include "support/MessageLoop.h"

#include <functional>
#include <memory>

namespace
{
using application::ApplicationUndoManager;
using application::DataEditStatus;
using pelto_test::dispatchPendingMessages;

// Keeps the modified flag the way every slot action does: performing raises
// it, undoing restores what it was before the action ran.
class FlagKeepingAction : public juce::UndoableAction
{
public:
    // With refuse set, perform fails without touching the target or the flag.
    FlagKeepingAction (int& targetToUse, int newValueToUse, bool refuse = false)
        : target (targetToUse), newValue (newValueToUse), refused (refuse)
    {
    }

    bool perform() override
    {
        if (refused)
            return false;

        // The old value and flag are saved before the change, so undo can put both back.
        oldValue = target;
        previousEdited = DataEditStatus::getInstance()->isEdited();
        target = newValue;
        DataEditStatus::getInstance()->setEdited();
        return true;
    }

    bool undo() override
    {
        target = oldValue;
        // The flag is cleared only if it was clear before perform; otherwise an earlier edit still
        // holds it raised.
        if (! previousEdited)
            DataEditStatus::getInstance()->clearEdited();
        return true;
    }

private:
    int& target;
    int newValue;
    int oldValue = 0;
    bool previousEdited = false;
    bool refused;
};

class ApplicationUndoManagerTest : public pelto_test::EditStateFixture
{
protected:
    void edit (const char* transaction, int newValue)
    {
        undoManager->beginNewTransaction (transaction);
        undoManager->perform (new FlagKeepingAction (value, newValue));
    }

    bool isEdited() const { return DataEditStatus::getInstance()->isEdited(); }

    ApplicationUndoManager* undoManager = ApplicationUndoManager::getInstance();
    int value = 0;
};

TEST_F (ApplicationUndoManagerTest, StartsWithJuceDefaultLimitsAndNoHistory)
{
    EXPECT_FALSE (undoManager->canUndo());
    EXPECT_FALSE (undoManager->canRedo());
    EXPECT_EQ (undoManager->getNumberOfUnitsTakenUpByStoredCommands(), 0);
}

// After the clear, value is 2 with the flag off; the third and fourth edits give 3 and 4. Undoing
// the fourth leaves the flag up because the third saw it raised, and undoing the third clears it
// and restores 2.
TEST_F (ApplicationUndoManagerTest, UndoingEveryEditSinceTheLastClearClearsTheFlagAndRedoSetsItAgain)
{
    edit ("first", 1);
    edit ("second", 2);
    undoManager->clearUndoHistory();
    DataEditStatus::getInstance()->clearEdited();

    edit ("third", 3);
    edit ("fourth", 4);
    EXPECT_TRUE (isEdited());

    EXPECT_TRUE (undoManager->undo());
    EXPECT_TRUE (isEdited()) << "the third edit is still there";
    EXPECT_TRUE (undoManager->undo());
    EXPECT_FALSE (isEdited());
    EXPECT_EQ (value, 2);
    EXPECT_FALSE (undoManager->canUndo());

    EXPECT_TRUE (undoManager->redo());
    EXPECT_TRUE (isEdited());
    EXPECT_EQ (value, 3);
}

// Undone in reverse order: the third restores 2, the second 1, and the first restores 0 and,
// having seen the flag clear, clears it.
TEST_F (ApplicationUndoManagerTest, UndoingATransactionOfSeveralActionsRestoresTheFlagItStartedWith)
{
    undoManager->beginNewTransaction ("several");
    undoManager->perform (new FlagKeepingAction (value, 1));
    undoManager->perform (new FlagKeepingAction (value, 2));
    undoManager->perform (new FlagKeepingAction (value, 3));

    EXPECT_TRUE (undoManager->undo());

    EXPECT_EQ (value, 0);
    EXPECT_FALSE (isEdited());
    EXPECT_FALSE (undoManager->canUndo());
}

// After the undo value is 1; the third edit drops "second" from redo, so undoing it returns to 1.
TEST_F (ApplicationUndoManagerTest, PerformingAfterAnUndoDropsTheRedoableTransactions)
{
    edit ("first", 1);
    edit ("second", 2);
    undoManager->undo();

    edit ("third", 3);

    EXPECT_FALSE (undoManager->canRedo());
    undoManager->undo();
    EXPECT_EQ (value, 1);
}

TEST_F (ApplicationUndoManagerTest, RefusedActionLeavesNoUndoStepAndNoFlag)
{
    undoManager->beginNewTransaction ("refused");
    EXPECT_FALSE (undoManager->perform (new FlagKeepingAction (value, 1, true)));

    EXPECT_FALSE (undoManager->canUndo());
    EXPECT_FALSE (isEdited());
}

class DataChangeBroadcasterTest : public ApplicationUndoManagerTest
{
protected:
    void SetUp() override
    {
        // Notifications queued by earlier setup are delivered before the observer exists, so it
        // starts counting from zero.
        dispatchPendingMessages();
        observer = std::make_unique<pelto_test::CountingDataChangeObserver>();
    }

    void TearDown() override
    {
        observer.reset();
        ApplicationUndoManagerTest::TearDown();
    }

    // Resets the count after delivering what was already queued, runs the change, then delivers
    // what it queued.
    int walksAfter (const std::function<void()>& change)
    {
        dispatchPendingMessages();
        observer->walks = 0;
        change();
        dispatchPendingMessages();
        return observer->walks;
    }

    std::unique_ptr<pelto_test::CountingDataChangeObserver> observer;
};

TEST_F (DataChangeBroadcasterTest, EveryChangeOfTheUndoHistoryGivesOneWalk)
{
    EXPECT_EQ (walksAfter ([this] { edit ("first", 1); }), 1);
    EXPECT_EQ (walksAfter ([this] { undoManager->undo(); }), 1);
    EXPECT_EQ (walksAfter ([this] { undoManager->redo(); }), 1);
    EXPECT_EQ (walksAfter ([this] { undoManager->clearUndoHistory(); }), 1);
}

TEST_F (DataChangeBroadcasterTest, ClearingAnEmptyHistoryStillNotifies)
{
    ASSERT_FALSE (undoManager->canUndo());

    EXPECT_EQ (walksAfter ([this] { undoManager->clearUndoHistory(); }), 1);
}

TEST_F (DataChangeBroadcasterTest, NothingHappensWithoutAChange)
{
    EXPECT_EQ (walksAfter ([this] { undoManager->beginNewTransaction ("empty"); }), 0);
    EXPECT_EQ (walksAfter ([this] {
                   undoManager->beginNewTransaction ("refused");
                   undoManager->perform (new FlagKeepingAction (value, 1, true));
               }),
               0);
}

TEST_F (DataChangeBroadcasterTest, SeveralTriggersBeforeDeliveryGiveOneWalk)
{
    // Two performs, a direct request and a clear all happen before delivery, yet observers are
    // walked once.
    EXPECT_EQ (walksAfter ([this] {
                   undoManager->beginNewTransaction ("several");
                   undoManager->perform (new FlagKeepingAction (value, 1));
                   undoManager->perform (new FlagKeepingAction (value, 2));
                   data::DataChangeBroadcaster::getInstance()->sendChangeNotification();
                   undoManager->clearUndoHistory();
               }),
               1);
}

TEST_F (DataChangeBroadcasterTest, DirectRequestNotifiesEveryObserverInOrder)
{
    std::vector<int> order;

    struct OrderedObserver : data::DataChangeObserver
    {
        OrderedObserver (std::vector<int>& o, int i) : order (o), id (i) {}
        void dataChanged() override { order.push_back (id); }
        std::vector<int>& order;
        int id;
    } first (order, 1), second (order, 2);

    auto* broadcaster = data::DataChangeBroadcaster::getInstance();
    broadcaster->addListener (&first);
    broadcaster->addListener (&second);
    // The first observer is added twice and is called once per registration, giving the order 1,
    // 2, 1; each registration is removed separately.
    broadcaster->addListener (&first);

    broadcaster->sendChangeNotification();
    dispatchPendingMessages();

    broadcaster->removeListener (&first);
    broadcaster->removeListener (&second);
    broadcaster->removeListener (&first);
    EXPECT_EQ (order, (std::vector<int> { 1, 2, 1 }));
}

TEST_F (DataChangeBroadcasterTest, BroadcasterCreatedBeforeTheUndoManagerIsReleasedSafely)
{
    observer.reset();
    // Both singletons are deleted so the next calls rebuild them in the order under test.
    delete data::DataChangeBroadcaster::getInstance();
    delete ApplicationUndoManager::getInstance();

    // Undo manager created inside the broadcaster's constructor, so it is
    // released first at shutdown.
    auto* broadcaster = data::DataChangeBroadcaster::getInstance();
    delete ApplicationUndoManager::getInstanceWithoutCreating();
    delete broadcaster;

    // Deleting the broadcaster after its undo manager must not create a new undo manager.
    EXPECT_EQ (ApplicationUndoManager::getInstanceWithoutCreating(), nullptr);
}
}
