/*
 * Tests ListenerHolder through a minimal Holder whose notify walks every registered Observer. Each
 * RecordingObserver appends its id to a shared log and may run a hook mid-walk. That lets the
 * tests check walk order, duplicates, removal of absent entries, and additions or removals made
 * while a walk is running.
 */
#include "data/ListenerHolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
class Observer
{
public:
    virtual void changed() = 0;
    virtual ~Observer() = default;
};

class Holder : public ListenerHolder<Observer>
{
public:
    void notify()
    {
        callListeners ([] (Observer& o) { o.changed(); });
    }
};

class RecordingObserver : public Observer
{
public:
    RecordingObserver (std::vector<int>& logToUse, int idToUse) : log (logToUse), id (idToUse) {}

    void changed() override
    {
        log.push_back (id);
        // The hook runs inside the walk, letting a test add or remove observers while
        // callListeners is still iterating.
        if (onChanged)
            onChanged();
    }

    std::function<void()> onChanged;

private:
    std::vector<int>& log;
    int id;
};

class ListenerHolderTest : public ::testing::Test
{
protected:
    std::vector<int> log;
    Holder holder;
    RecordingObserver a { log, 1 }, b { log, 2 }, c { log, 3 };
};

TEST_F (ListenerHolderTest, WalksObserversInTheOrderTheyWereAdded)
{
    holder.addListener (&c);
    holder.addListener (&a);
    holder.addListener (&b);

    holder.notify();

    EXPECT_EQ (log, (std::vector<int> { 3, 1, 2 }));
}

TEST_F (ListenerHolderTest, WalkOverEmptyListCallsNothing)
{
    holder.notify();

    EXPECT_TRUE (log.empty());
}

TEST_F (ListenerHolderTest, ObserverAddedTwiceIsCalledTwiceAndRemovingItOnceLeavesOne)
{
    holder.addListener (&a);
    holder.addListener (&b);
    holder.addListener (&a);

    holder.notify();
    EXPECT_EQ (log, (std::vector<int> { 1, 2, 1 }));

    log.clear();
    holder.removeListener (&a);
    holder.notify();

    // removeListener took out the first of the two entries for a, leaving b and then the later a.
    EXPECT_EQ (log, (std::vector<int> { 2, 1 }));
}

TEST_F (ListenerHolderTest, RemovingAnObserverThatIsNotThereChangesNothing)
{
    holder.addListener (&a);
    holder.removeListener (&b);

    holder.notify();

    EXPECT_EQ (log, (std::vector<int> { 1 }));
}

TEST_F (ListenerHolderTest, ObserverAddedDuringWalkWaitsForTheNextWalk)
{
    holder.addListener (&a);
    // The hook clears itself so the second walk does not add b again; b is called in that second
    // walk, after a.
    a.onChanged = [this] { holder.addListener (&b); a.onChanged = nullptr; };

    holder.notify();
    EXPECT_EQ (log, (std::vector<int> { 1 }));

    holder.notify();
    EXPECT_EQ (log, (std::vector<int> { 1, 1, 2 }));
}

TEST_F (ListenerHolderTest, WalkNeverReadsPastTheEndWhenObserversAreRemovedDuringIt)
{
    holder.addListener (&a);
    holder.addListener (&b);
    holder.addListener (&c);
    a.onChanged = [this] { holder.removeListener (&b); holder.removeListener (&c); };

    holder.notify();

    // b and c are removed before the walk reaches them, so neither is called.
    EXPECT_EQ (log, (std::vector<int> { 1 }));
}
}
