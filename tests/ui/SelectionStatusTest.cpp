/*
 * Tests the selection-state singletons: the four row statuses, one per user bank, go through one
 * typed suite, and the tab status through plain tests. Each test deletes whatever instances exist
 * and then reaches the states through getInstance, and its teardown dispatches pending messages
 * before deleting again, so notifications posted during the test are handled while the states
 * still exist. Observers are Recorders that push their name into a shared log. This lets a test
 * check that a notice arrives only after the message loop runs, once for several changes, and in
 * the order the listeners were added.
 */
#include <gtest/gtest.h>

#include "support/MessageLoop.h"
#include "ui/SelectedTabStatus.h"
#include "ui/SelectedUserDelFXStatus.h"
#include "ui/SelectedUserModFXStatus.h"
#include "ui/SelectedUserOscStatus.h"
#include "ui/SelectedUserRevFXStatus.h"

#include <string>
#include <vector>

namespace
{
// Every test starts from fresh states, as a start of the program does.
void releaseAllStates()
{
    // Instances that were never created are skipped, since getInstanceWithoutCreating gives null
    // for them and deleting a null pointer does nothing.
    delete ui::SelectedTabStatus::getInstanceWithoutCreating();
    delete ui::SelectedUserOscStatus::getInstanceWithoutCreating();
    delete ui::SelectedUserModFXStatus::getInstanceWithoutCreating();
    delete ui::SelectedUserDelFXStatus::getInstanceWithoutCreating();
    delete ui::SelectedUserRevFXStatus::getInstanceWithoutCreating();
}

// Reads the current selection position by position, so rows 3 and 7 give {3, 7}. getInstance
// builds the status if the test has not touched it yet.
template <class Status>
std::vector<int> selectedRows()
{
    const auto* status = Status::getInstance();
    std::vector<int> rows;

    for (int position = 0; position < status->getNumSelectedRows(); ++position)
        rows.push_back (status->getSelectedRow (position));

    return rows;
}

// An observer of one status that notes, by name, when it was told.
template <class Observer>
struct Recorder;

// Each specialisation overrides the single callback of its observer interface, so five interfaces
// share one body. The log is held by reference and must outlive the recorder, as the tests' locals
// do.
#define PELTO_STATUS_RECORDER(Observer, callback)                            \
    template <>                                                                  \
    struct Recorder<ui::Observer> : ui::Observer                                 \
    {                                                                            \
        Recorder (std::vector<std::string>& log, std::string name)               \
            : log (log), name (std::move (name)) {}                              \
        void callback() override { log.push_back (name); }                       \
        std::vector<std::string>& log;                                           \
        std::string name;                                                        \
    };

PELTO_STATUS_RECORDER (SelectedUserOscStatusObserver, selectedUserOscStatusChanged)
PELTO_STATUS_RECORDER (SelectedUserModFXStatusObserver, selectedUserModFXStatusChanged)
PELTO_STATUS_RECORDER (SelectedUserDelFXStatusObserver, selectedUserDelFXStatusChanged)
PELTO_STATUS_RECORDER (SelectedUserRevFXStatusObserver, selectedUserRevFXStatusChanged)
PELTO_STATUS_RECORDER (SelectedTabStatusObserver, selectedTabStatusChanged)

#undef PELTO_STATUS_RECORDER

class SelectionStatusTest : public ::testing::Test
{
protected:
    void SetUp() override { releaseAllStates(); }

    void TearDown() override
    {
        // Notices queued by the test's last setter are delivered here, before the states they come
        // from are deleted.
        pelto_test::dispatchPendingMessages();
        releaseAllStates();
    }
};

// Carries a status and its observer interface together, so one typed test can name both.
template <class Status, class Observer>
struct RowStatus
{
    using StatusType = Status;
    using ObserverType = Observer;
};

template <class T>
class RowStatusTest : public SelectionStatusTest
{
};

using RowStatuses = ::testing::Types<RowStatus<ui::SelectedUserOscStatus, ui::SelectedUserOscStatusObserver>,
                                     RowStatus<ui::SelectedUserModFXStatus, ui::SelectedUserModFXStatusObserver>,
                                     RowStatus<ui::SelectedUserDelFXStatus, ui::SelectedUserDelFXStatusObserver>,
                                     RowStatus<ui::SelectedUserRevFXStatus, ui::SelectedUserRevFXStatusObserver>>;
// Each typed test below runs once for each of the four banks.
TYPED_TEST_SUITE (RowStatusTest, RowStatuses);

TYPED_TEST (RowStatusTest, StartsWithRowZeroAsTheListDoes)
{
    // With no setter called, the status already holds row 0.
    EXPECT_EQ (selectedRows<typename TypeParam::StatusType>(), std::vector<int> { 0 });
}

TYPED_TEST (RowStatusTest, KeepsACopyOfTheRowsInTheListsOrder)
{
    using Status = typename TypeParam::StatusType;
    std::vector<int> rows { 3, 7 };

    Status::getInstance()->setSelectedRows (rows);
    // Growing the caller's vector after the call leaves the status at {3, 7}, which shows it keeps
    // its own copy.
    rows.push_back (9);
    EXPECT_EQ (selectedRows<Status>(), (std::vector<int> { 3, 7 }));

    // An empty list is stored as it is, leaving no selected row at all.
    Status::getInstance()->setSelectedRows ({});
    EXPECT_EQ (Status::getInstance()->getNumSelectedRows(), 0);
}

TYPED_TEST (RowStatusTest, ObserversHearLaterOnceAndInTheOrderTheyCame)
{
    using Status = typename TypeParam::StatusType;
    std::vector<std::string> log;
    Recorder<typename TypeParam::ObserverType> first (log, "first"), second (log, "second");
    Status::getInstance()->addListener (&first);
    Status::getInstance()->addListener (&second);

    Status::getInstance()->setSelectedRows ({ 1 });
    // Two changes in a row: the log below expects one notice per observer, not two.
    Status::getInstance()->setSelectedRows ({ 1, 2 });
    // Notification is posted for later, so nothing is logged while the setter runs.
    EXPECT_TRUE (log.empty()) << "never inside the setter";

    pelto_test::dispatchPendingMessages();
    EXPECT_EQ (log, (std::vector<std::string> { "first", "second" }));

    // Listeners are removed before the recorders leave scope, because the status lives on until
    // TearDown.
    Status::getInstance()->removeListener (&second);
    Status::getInstance()->removeListener (&first);
}

TEST_F (SelectionStatusTest, TabStatusStartsAtTheOscillatorTab)
{
    const auto* tab = ui::SelectedTabStatus::getInstance();

    EXPECT_EQ (tab->getSelectedTabIndex(), 0);
    // Before any setSelectedTab the caption is empty, not the oscillator tab's name.
    EXPECT_TRUE (tab->getSelectedTabName().isEmpty());
}

TEST_F (SelectionStatusTest, TabStatusStoresIndexAndCaptionAndTellsLater)
{
    std::vector<std::string> log;
    Recorder<ui::SelectedTabStatusObserver> observer (log, "tab");
    auto* tab = ui::SelectedTabStatus::getInstance();
    tab->addListener (&observer);

    // Index and caption are stored together and can be read at once, while the observer hears only
    // after dispatch.
    tab->setSelectedTab (2, "USER DELAY FX");
    EXPECT_EQ (tab->getSelectedTabIndex(), 2);
    EXPECT_EQ (tab->getSelectedTabName(), "USER DELAY FX");
    EXPECT_TRUE (log.empty());

    pelto_test::dispatchPendingMessages();
    EXPECT_EQ (log, std::vector<std::string> { "tab" });

    tab->removeListener (&observer);
}

TEST_F (SelectionStatusTest, SwitchingTabsLeavesEveryBanksRowsAlone)
{
    ui::SelectedUserDelFXStatus::getInstance()->setSelectedRows ({ 3, 7 });

    // Two tab switches, the last one back to the delay tab, with their notices delivered before
    // the rows are read.
    ui::SelectedTabStatus::getInstance()->setSelectedTab (3, "USER REVERB FX");
    ui::SelectedTabStatus::getInstance()->setSelectedTab (2, "USER DELAY FX");
    pelto_test::dispatchPendingMessages();

    EXPECT_EQ (selectedRows<ui::SelectedUserDelFXStatus>(), (std::vector<int> { 3, 7 }));
    // Banks the test never set keep their starting row 0.
    EXPECT_EQ (selectedRows<ui::SelectedUserRevFXStatus>(), std::vector<int> { 0 });
    EXPECT_EQ (selectedRows<ui::SelectedUserOscStatus>(), std::vector<int> { 0 });
}
}
