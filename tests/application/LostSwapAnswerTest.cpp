#include "ApplicationFixture.h"

#include "application/ApplicationMenuManager.h"
#include "application/CommandID.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/UserSlotDataAction.h"
#include "gui_support/CommunicationDialogSupport.h"
#include "gui_support/GuiTestSupport.h"
#include "midi/DeviceReplies.h"
#include "resources/CWQVResource.h"
#include "support/DeviceUnitBinary.h"
#include "support/MessageLoop.h"
#include "support/SlotHeaders.h"

#include <vector>

// A SEND ALL whose swap the device carries out while its answer arrives
// broken, and whose two slots cannot be read back either: the oscillator
// bank's order is then uncertain. What the later commands, Undo among them,
// do with that uncertainty decides whether the device ends up holding the
// list.
namespace
{
using pelto_test::DeviceBank;
using pelto_test::Fault;
using pelto_test::Request;
using pelto_test::SimulatedDevice;
using pelto_test::headerOf;

zarnet_data::UserData& liveSet() { return zarnet_data::DataCenter::getInstance()->getUserData(); }
juce::UndoManager& undoManager() { return *application::ApplicationUndoManager::getInstance(); }
bool isEdited() { return application::DataEditStatus::getInstance()->isEdited(); }
bool isUncertain() { return liveSet().getUncertainSwap<zarnet_data::UserOscData>().has_value(); }

void invoke (juce::CommandID command)
{
    zarnet_menu::ApplicationMenuManager::getInstance()->getCommandManager().invokeDirectly (command, false);
    pelto_test::dispatchPendingMessages();
}

// The device holds A, B, C, D in oscillator slots 0 to 3; the program
// receives them at start-up and the user drags D to the top. The first send
// swaps slots 2 and 3, gets a broken answer and is refused the read-back:
// the device then holds A, B, D, C, which the records do not know.
class LostSwapAnswerTest : public pelto_app_test::ApplicationFixture
{
protected:
    void SetUp() override
    {
        const char* names[] = { "A", "B", "C", "D" };

        for (int slot = 0; slot < 4; ++slot)
            device.setSlot (DeviceBank::oscillator, slot,
                            SimulatedDevice::slotWithHeader (pelto_test::replies::slotHeader (0x04, names[slot])));

        storePreferences ([] (juce::XmlElement& root)
        {
            root.createNewChildElement ("AutoReceive")->setAttribute ("Value", "1");
            root.createNewChildElement ("WarnBeforeWriting")->setAttribute ("Value", "0");
        });
        startApplication();
        ASSERT_TRUE (waitForStartupToFinish());
        ASSERT_EQ (liveSet().getOscData (3).getName(), "D");

        moveRows ({ 3, 0, 1, 2 });
        device.failNext (Request::swap, Fault::brokenReply);
        device.failNext (Request::headerRequest, Fault::nak);
        ASSERT_FALSE (send());
        ASSERT_TRUE (isUncertain());
        ASSERT_TRUE (isEdited());
        ASSERT_FALSE (undoManager().canUndo());
    }

    // Row i of the oscillator list gets what row order[i] showed, as a drag.
    void moveRows (const std::vector<int>& order)
    {
        const auto before = liveSet();
        undoManager().beginNewTransaction ("DragInsert");

        for (int row = 0; row < (int) order.size(); ++row)
            if (order[(size_t) row] != row)
                undoManager().perform (new zarnet_action::SetUserOscDataAction (row, before.getOscData (order[(size_t) row])));
    }

    // Runs SEND ALL; true when it succeeded. The detail line of a failed
    // send is kept.
    bool send()
    {
        loggedBeforeSend = device.received().size();
        pelto_gui_test::OkPresser okPresser;
        invoke (zarnet_menu::sendUserData);
        detail = okPresser.detail;
        return okPresser.presses == 0;
    }

    // Maker requests with that function code since the last send began.
    size_t sentSinceSend (uint8_t function) const
    {
        const auto all = device.received();
        size_t count = 0;

        for (size_t i = loggedBeforeSend; i < all.size(); ++i)
            count += all[i].size() > 7 && all[i][1] == 0x42 && all[i][6] == function ? 1 : 0;

        return count;
    }

    // The device's oscillator bank holds exactly what the list shows.
    void expectTheDeviceHoldsTheList() const
    {
        const auto slots = device.slots (DeviceBank::oscillator);

        for (int position = 0; position < zarnet_data::UserOscData::numSlots; ++position)
        {
            SCOPED_TRACE (testing::Message() << "position " << position);
            const auto& record = liveSet().getOscData (position);

            if (record.getState() == zarnet_data::kUserSlotStateEmpty)
            {
                EXPECT_TRUE (slots[(size_t) position].isEmpty());
                continue;
            }

            EXPECT_EQ (record.getDeviceSlotIndex(), position);
            EXPECT_EQ (headerOf (slots[(size_t) position]), headerOf (record));
        }
    }

    std::vector<juce::String> namesShown() const
    {
        std::vector<juce::String> names;

        for (int position = 0; position < 4; ++position)
            names.push_back (liveSet().getOscData (position).getName());

        return names;
    }

    static constexpr uint8_t headerRequest = 0x19, clear = 0x1B, swap = 0x1E, dump = 0x4A;

    size_t loggedBeforeSend = 0;
    juce::String detail;
};

// The next send cannot read the bank back either: it writes nothing, keeps
// the history of the edits since, and asks for RECEIVE ALL. The receive
// replaces the set and takes the uncertainty with it.
TEST_F (LostSwapAnswerTest, ASendThatCannotSettleAsksForAReceiveWhichEndsTheUncertainty)
{
    const auto unit = pelto_test::makeUnitBinary (DeviceBank::oscillator, "Loaded");
    undoManager().beginNewTransaction ("Load");
    undoManager().perform (new zarnet_action::SetUserOscDataAction (6, zarnet_data::UserOscData (juce::MemoryBlock (unit.data(), unit.size()))));

    device.failNext (Request::headerRequest, Fault::nak, 5);
    EXPECT_FALSE (send());

    EXPECT_EQ (detail, getLocalizedText ("WriteUserDataDeviceOrderUnknown"));
    EXPECT_EQ (sentSinceSend (swap) + sentSinceSend (clear) + sentSinceSend (dump), 0u);
    EXPECT_TRUE (isUncertain());
    EXPECT_TRUE (undoManager().canUndo()) << "nothing was written, so the history still holds";
    EXPECT_TRUE (isEdited());

    // The list still holds the unsent load: the receive asks first.
    auto asked = false;
    pelto_gui_test::whenDialogShows ([&asked] (juce::DialogWindow& window)
    {
        asked = true;

        if (auto* yes = pelto_gui_test::findTextButton (*window.getContentComponent(), getLocalizedText ("CommonYes")))
            yes->triggerClick();
        else
            window.exitModalState (-1);
    });
    invoke (zarnet_menu::receiveUserData);

    EXPECT_TRUE (asked);
    EXPECT_FALSE (isUncertain());
    EXPECT_EQ (namesShown(), (std::vector<juce::String> { "A", "B", "D", "C" }));
    EXPECT_FALSE (isEdited());

    moveRows ({ 2, 0, 1, 3 });
    EXPECT_TRUE (send());
    EXPECT_EQ (sentSinceSend (headerRequest), 0u) << "a received set is certain";
    EXPECT_EQ (namesShown(), (std::vector<juce::String> { "D", "A", "B", "C" }));
    expectTheDeviceHoldsTheList();
}

// The next send finds that the device carried the swap out and moves the
// records' indices to match; it is then refused before it writes anything.
// The history held records with the old indices: it must not bring them
// back.
TEST_F (LostSwapAnswerTest, ASendThatFindsTheSwapCarriedOutLeavesNoHistoryOfTheOldIndices)
{
    moveRows ({ 1, 0, 2, 3 });
    ASSERT_EQ (namesShown(), (std::vector<juce::String> { "A", "D", "B", "C" }));
    ASSERT_TRUE (undoManager().canUndo());

    device.failNext (Request::swap, Fault::nak);
    EXPECT_FALSE (send());

    EXPECT_EQ (sentSinceSend (headerRequest), 16u);
    EXPECT_EQ (sentSinceSend (swap), 1u);
    EXPECT_FALSE (isUncertain());
    EXPECT_TRUE (isEdited());

    while (undoManager().canUndo())
        invoke (zarnet_menu::editUndo);

    const auto shown = namesShown();
    EXPECT_TRUE (send());
    EXPECT_EQ (namesShown(), shown);
    expectTheDeviceHoldsTheList();
    EXPECT_FALSE (isEdited());
}
}
