/*
 * Tests the singleton modal-dialog flag and the scoped guard that raises it. A guard made while
 * the flag is down raises it and lowers it when it goes out of scope; a guard made while the flag
 * is up reports itself refused and leaves the flag alone. Observers are told later, through the
 * message loop. Each test starts with the flag lowered, no pending messages and one recording
 * observer registered; tear-down resets the same state so the singleton carries nothing into the
 * next test.
 */
#include <gtest/gtest.h>

#include "support/MessageLoop.h"
#include "ui/ModalDialogState.h"
#include "ui/ScopedModalDialogState.h"

#include <vector>

namespace
{
class RecordingObserver : public ui::ModalDialogStateObserver
{
public:
    // Reads the flag when the notification is delivered, not when the change was made, so the
    // recorded value is whatever the flag holds at dispatch time.
    void modalDialogStateChanged() override
    {
        seen.push_back (ui::ModalDialogState::getInstance()->isModalDialogShowing());
    }

    std::vector<bool> seen;
};

class ModalDialogStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pending messages are drained before the observer is added, so changes left by an
        // earlier test never reach it.
        state->setModalDialogShowing (false);
        pelto_test::dispatchPendingMessages();
        state->addListener (&observer);
    }

    void TearDown() override
    {
        // The observer is removed before the flag is reset, so the reset's notification is not
        // recorded.
        state->removeListener (&observer);
        state->setModalDialogShowing (false);
        pelto_test::dispatchPendingMessages();
    }

    ui::ModalDialogState* state = ui::ModalDialogState::getInstance();
    RecordingObserver observer;
};

TEST_F (ModalDialogStateTest, OnlyTheOutermostGuardOwnsTheFlag)
{
    {
        ui::ScopedModalDialogState outer;
        EXPECT_FALSE (outer.isRefused());
        EXPECT_TRUE (state->isModalDialogShowing());

        {
            ui::ScopedModalDialogState inner;
            // Refused because the outer guard already holds the flag up.
            EXPECT_TRUE (inner.isRefused());
        }

        EXPECT_TRUE (state->isModalDialogShowing()) << "a refused guard must not lower the outer dialog's flag";
    }

    // Only the outer guard's destruction lowers the flag.
    EXPECT_FALSE (state->isModalDialogShowing());
}

TEST_F (ModalDialogStateTest, AGuardMadeWhileTheFlagIsSetDirectlyIsRefused)
{
    // The communication dialog and the file chooser raise the flag without a guard.
    state->setModalDialogShowing (true);

    {
        ui::ScopedModalDialogState guard;
        EXPECT_TRUE (guard.isRefused());
    }

    EXPECT_TRUE (state->isModalDialogShowing());
}

TEST_F (ModalDialogStateTest, ObserversHearLaterAndOnceForSeveralChanges)
{
    {
        ui::ScopedModalDialogState guard;
        EXPECT_TRUE (observer.seen.empty()) << "never inside the launcher's set-up";
    }

    pelto_test::dispatchPendingMessages();

    // Two changes, raised at construction and lowered at scope end, give a single entry, and it
    // reads false because the value is taken at delivery.
    EXPECT_EQ (observer.seen, std::vector<bool> { false });
}

TEST_F (ModalDialogStateTest, ObserversAreToldEvenWhenTheValueDidNotChange)
{
    // The flag is already false here, yet one notification still follows.
    state->setModalDialogShowing (false);
    pelto_test::dispatchPendingMessages();

    EXPECT_EQ (observer.seen, std::vector<bool> { false });
}

TEST_F (ModalDialogStateTest, ObserversAreToldInRegistrationOrder)
{
    struct OrderObserver : ui::ModalDialogStateObserver
    {
        OrderObserver (std::vector<int>& orderToUse, int idToUse) : order (orderToUse), id (idToUse) {}
        void modalDialogStateChanged() override { order.push_back (id); }
        std::vector<int>& order;
        int id;
    };

    std::vector<int> order;
    OrderObserver second (order, 2), third (order, 3);
    state->addListener (&second);
    state->addListener (&third);

    state->setModalDialogShowing (true);
    pelto_test::dispatchPendingMessages();

    state->removeListener (&third);
    state->removeListener (&second);

    // The fixture's observer, registered in SetUp, is told once, and the two added later follow in
    // the order they were added.
    EXPECT_EQ (observer.seen, std::vector<bool> { true });
    EXPECT_EQ (order, (std::vector<int> { 2, 3 }));
}
}
