/*
 * Tests the edit-flag singleton: its start value, which set and clear calls lead to a listener
 * walk, and how walks are delayed and merged. The tests expect no listener to be called until
 * dispatchPendingMessages runs the message loop. Several changes made before that turn yield a
 * single walk, which reads the flag as it is then. The fixture deletes the singletons after each
 * test, so each test starts from a cleared flag with only its own listeners.
 */
#include "EditStateTestSupport.h"

#include "support/MessageLoop.h"

namespace
{
using application::DataEditStatus;
using pelto_test::dispatchPendingMessages;

class DataEditStatusTest : public pelto_test::EditStateFixture
{
protected:
    // Puts the flag in a state without leaving a notification behind.
    void startWith (bool edited)
    {
        if (edited)
            status->setEdited();
        dispatchPendingMessages();
        listener.walks = 0;
        listener.flagsSeen.clear();
    }

    DataEditStatus* status = DataEditStatus::getInstance();
    // gtest destroys this member after TearDown has deleted the singletons, so its destructor
    // looks the status up without creating a new one.
    pelto_test::CountingEditStatusListener listener;
};

struct FlagChange
{
    const char* name;
    bool before;
    bool set;   // setEdited, else clearEdited
    bool after;
    int walks;
};

class DataEditStatusChangeTest : public DataEditStatusTest,
                                 public ::testing::WithParamInterface<FlagChange>
{
};

TEST_P (DataEditStatusChangeTest, NotifiesOnlyWhenTheFlagChanges)
{
    const auto& change = GetParam();
    startWith (change.before);

    if (change.set)
        status->setEdited();
    else
        status->clearEdited();

    EXPECT_EQ (status->isEdited(), change.after);
    EXPECT_EQ (listener.walks, 0) << "notifications arrive a message-loop turn later";

    dispatchPendingMessages();
    EXPECT_EQ (listener.walks, change.walks);
}

// Walks is 1 only where the flag flips, false to true or true to false; setting a set flag or
// clearing a clear one queues nothing.
INSTANTIATE_TEST_SUITE_P (Transitions, DataEditStatusChangeTest,
                          ::testing::Values (FlagChange { "SetClearFlag", false, true, true, 1 },
                                             FlagChange { "SetSetFlag", true, true, true, 0 },
                                             FlagChange { "ClearSetFlag", true, false, false, 1 },
                                             FlagChange { "ClearClearFlag", false, false, false, 0 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (DataEditStatusTest, StartsClear)
{
    EXPECT_FALSE (status->isEdited());
}

TEST_F (DataEditStatusTest, SeveralChangesInOneTurnGiveOneWalkThatReadsTheFinalFlag)
{
    status->setEdited();
    status->clearEdited();
    status->setEdited();
    status->clearEdited();

    dispatchPendingMessages();

    EXPECT_EQ (listener.walks, 1);
    // The flag ends false, where it began, yet one walk still happens, unlike ClearClearFlag,
    // which makes no change at all.
    EXPECT_EQ (listener.flagsSeen, (std::vector<bool> { false }));
}

TEST_F (DataEditStatusTest, EveryListenerIsToldInTheOrderTheyWereAdded)
{
    std::vector<int> order;

    struct OrderedListener : application::DataEditStatusListener
    {
        OrderedListener (std::vector<int>& o, int i) : order (o), id (i) {}
        void dataEditStatusChanged() override { order.push_back (id); }
        std::vector<int>& order;
        int id;
    } second (order, 2), first (order, 1);

    // first is built after second, so the expected order 1, 2 comes from the calls to addListener,
    // not from construction.
    status->addListener (&first);
    status->addListener (&second);
    status->setEdited();
    dispatchPendingMessages();
    // Both are removed before they go out of scope, so the singleton keeps no pointer to them.
    status->removeListener (&first);
    status->removeListener (&second);

    EXPECT_EQ (order, (std::vector<int> { 1, 2 }));
}

TEST (LastSavedFileStatusTest, PathIsEmpty)
{
    EXPECT_TRUE (application::LastSavedFileStatus::getInstance()->getLastSavedFile().isEmpty());
    // A plain TEST has no fixture TearDown, so it deletes the instance itself.
    delete application::LastSavedFileStatus::getInstance();
}
}
