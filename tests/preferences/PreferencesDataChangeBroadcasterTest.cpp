/*
 * Checks that the PreferencesDataChangeBroadcaster singleton folds repeated sendChangeNotification
 * calls into one asynchronous walk of its listeners. The walk runs when the pending messages are
 * dispatched, and it calls listeners in the order they were added.
 */
#include "preferences/PreferencesDataChangeBroadcaster.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using application::PreferencesDataChangeBroadcaster;

class RecordingObserver : public application::PreferencesDataChangeBroadcasterObserver
{
public:
    RecordingObserver (std::vector<int>& logToUse, int idToUse) : log (logToUse), id (idToUse) {}
    void preferencesDataChanged() override { log.push_back (id); }

private:
    std::vector<int>& log;
    int id;
};

TEST (PreferencesDataChangeBroadcasterTest, SeveralRequestsGiveOneWalkInOrderOfAdding)
{
    std::vector<int> log;
    RecordingObserver first (log, 1), second (log, 2);
    auto* broadcaster = PreferencesDataChangeBroadcaster::getInstance();
    broadcaster->addListener (&first);
    broadcaster->addListener (&second);

    broadcaster->sendChangeNotification();
    broadcaster->sendChangeNotification();
    // No observer is called synchronously; both calls only post work to the message loop.
    EXPECT_TRUE (log.empty());
    pelto_test::dispatchPendingMessages();

    EXPECT_EQ (log, (std::vector<int> { 1, 2 }));
    // The singleton is deleted at the end so that the test leaves no instance behind.
    delete broadcaster;
}
}
