#include "ApplicationFixture.h"

#include "application/ApplicationMenuManager.h"
#include "application/CommandID.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/UserSlotDataAction.h"
#include "gui_support/CommunicationDialogSupport.h"
#include "midi/DeviceReplies.h"
#include "support/DeviceUnitBinary.h"
#include "support/MessageLoop.h"
#include "support/SlotHeaders.h"

#include <memory>
#include <string>
#include <vector>

// A SEND ALL that stops part-way, by a refusal or by Cancel, in each phase of
// the first and of a later bank, followed by a second send, with or without
// an Undo between them. Whatever happens, the records must say truthfully
// where their units are, the set must stay modified while the device
// differs from it, and the next successful send must leave the device
// holding exactly what the list shows, losing no unit.
namespace
{
using pelto_test::DeviceBank;
using pelto_test::Fault;
using pelto_test::Request;
using pelto_test::SimulatedDevice;
using Bytes = std::vector<uint8_t>;

using pelto_test::headerOf;

zarnet_data::UserData& liveSet() { return zarnet_data::DataCenter::getInstance()->getUserData(); }
juce::UndoManager& undoManager() { return *application::ApplicationUndoManager::getInstance(); }
bool isEdited() { return application::DataEditStatus::getInstance()->isEdited(); }

void invoke (juce::CommandID command)
{
    zarnet_menu::ApplicationMenuManager::getInstance()->getCommandManager().invokeDirectly (command, false);
}

// What a list shows at each position: nothing, or a unit's header.
using Shown = std::vector<Bytes>;

template <class Record>
Shown shownIn (const zarnet_data::UserData& set)
{
    Shown shown;

    for (int position = 0; position < Record::numSlots; ++position)
    {
        const auto& record = set.getData<Record> (position);
        shown.push_back (record.getState() == zarnet_data::kUserSlotStateEmpty ? Bytes() : headerOf (record));
    }

    return shown;
}

struct AllShown
{
    Shown oscillators, modulation, delay, reverb;

    static AllShown of (const zarnet_data::UserData& set)
    {
        return { shownIn<zarnet_data::UserOscData> (set), shownIn<zarnet_data::UserModFXData> (set),
                 shownIn<zarnet_data::UserDelFXData> (set), shownIn<zarnet_data::UserRevFXData> (set) };
    }

    bool operator== (const AllShown& other) const
    {
        return oscillators == other.oscillators && modulation == other.modulation && delay == other.delay
               && reverb == other.reverb;
    }
};

// Every record on the device names the device slot that holds its unit.
template <class Record>
void expectIndicesTruthful (const SimulatedDevice& device, DeviceBank bank)
{
    const auto slots = device.slots (bank);

    for (int position = 0; position < Record::numSlots; ++position)
    {
        const auto& record = liveSet().getData<Record> (position);

        if (record.getState() != zarnet_data::kUserSlotStateOnDevice)
            continue;

        SCOPED_TRACE (testing::Message() << "bank " << static_cast<int> (bank) << " position " << position);
        const auto index = record.getDeviceSlotIndex();
        ASSERT_GE (index, 0);
        ASSERT_LT (index, Record::numSlots);
        EXPECT_EQ (headerOf (slots[(size_t) index]), headerOf (record));
    }
}

// The device holds exactly what the list shows, each record in its own slot.
template <class Record>
void expectDeviceHoldsTheList (const SimulatedDevice& device, DeviceBank bank)
{
    const auto slots = device.slots (bank);

    for (int position = 0; position < Record::numSlots; ++position)
    {
        SCOPED_TRACE (testing::Message() << "bank " << static_cast<int> (bank) << " position " << position);
        const auto& record = liveSet().getData<Record> (position);
        const auto& slot = slots[(size_t) position];

        if (record.getState() == zarnet_data::kUserSlotStateEmpty)
        {
            EXPECT_TRUE (slot.isEmpty());
            continue;
        }

        EXPECT_EQ (record.getState(), zarnet_data::kUserSlotStateOnDevice);
        EXPECT_EQ (record.getDeviceSlotIndex(), position);
        EXPECT_EQ (headerOf (slot), headerOf (record));
    }
}

enum class Stop
{
    refusal,
    cancel
};

enum class FollowUp
{
    secondSend,
    undoThenSecondSend
};

struct StopCase
{
    const char* name;
    Request request;
    // Requests of that kind the send makes before the one it stops at.
    int before;
    Stop stop;
    // The send changed the device before it stopped.
    bool deviceChanged;
};

struct SendStopCase
{
    StopCase where;
    FollowUp followUp;
};

std::string nameOf (const SendStopCase& c)
{
    return std::string (c.where.name) + (c.followUp == FollowUp::secondSend ? "_then_send" : "_then_undo_and_send");
}

void PrintTo (const SendStopCase& c, std::ostream* os)
{
    *os << nameOf (c);
}

// The device holds A, B, C, D in oscillator slots 0 to 3 and P, Q, R, S in
// reverb slots 0 to 3. In each of the two banks the user drags the third
// unit to the top, clears row 3 and loads a unit into row 5, each an undoable
// edit. The send then makes, after its device inquiry:
//   oscillators: swap 1-2, swap 0-1, clears of 3 and 4, dump of 5, 10 clears;
//   modulation and delay effects: 16 and 8 clears;
//   reverb effects: swap 1-2, swap 0-1, clears of 3 and 4, dump of 5, 2 clears.
class SendStopTest : public pelto_app_test::ApplicationFixture,
                     public ::testing::WithParamInterface<SendStopCase>
{
protected:
    void SetUp() override
    {
        const char* oscillators[] = { "A", "B", "C", "D" };
        const char* reverbs[] = { "P", "Q", "R", "S" };

        for (int slot = 0; slot < 4; ++slot)
        {
            device.setSlot (DeviceBank::oscillator, slot,
                            SimulatedDevice::slotWithHeader (pelto_test::replies::slotHeader (0x04, oscillators[slot])));
            device.setSlot (DeviceBank::reverbFx, slot,
                            SimulatedDevice::slotWithHeader (pelto_test::replies::slotHeader (0x03, reverbs[slot])));
        }

        storePreferences ([] (juce::XmlElement& root)
        {
            root.createNewChildElement ("AutoReceive")->setAttribute ("Value", "1");
            root.createNewChildElement ("WarnBeforeWriting")->setAttribute ("Value", "0");
        });
        startApplication();
        ASSERT_TRUE (waitForStartupToFinish());
        ASSERT_EQ (liveSet().getOscData (2).getName(), "C");
        ASSERT_EQ (liveSet().getRevFXData (2).getName(), "R");
        received = AllShown::of (liveSet());

        editBank<zarnet_data::UserOscData, zarnet_action::SetUserOscDataAction, zarnet_action::ClearUserOscDataAction> (
            DeviceBank::oscillator);
        editBank<zarnet_data::UserRevFXData, zarnet_action::SetUserRevFXDataAction, zarnet_action::ClearUserRevFXDataAction> (
            DeviceBank::reverbFx);
        ASSERT_TRUE (isEdited());
    }

    template <class Record, class SetAction, class ClearAction>
    void editBank (DeviceBank bank)
    {
        const auto before = liveSet();
        undoManager().beginNewTransaction ("DragInsert");
        undoManager().perform (new SetAction (0, before.getData<Record> (2)));
        undoManager().perform (new SetAction (1, before.getData<Record> (0)));
        undoManager().perform (new SetAction (2, before.getData<Record> (1)));

        undoManager().beginNewTransaction ("Clear");
        undoManager().perform (new ClearAction (3));

        const auto unit = pelto_test::makeUnitBinary (bank, "Loaded");
        undoManager().beginNewTransaction ("Load");
        undoManager().perform (new SetAction (5, Record (juce::MemoryBlock (unit.data(), unit.size()))));
    }

    // Maker requests of the kind the device has received since the send
    // began.
    size_t requestsReceived (Request request) const
    {
        const uint8_t function = request == Request::swap ? 0x1E : request == Request::clear ? 0x1B : 0x4A;
        size_t count = 0;
        const auto all = device.received();

        for (size_t i = loggedBeforeSend; i < all.size(); ++i)
            count += all[i].size() > 7 && all[i][1] == 0x42 && all[i][6] == function ? 1 : 0;

        return count;
    }

    // Runs the send that is to stop where the case says, and presses OK.
    void sendAndStop (const StopCase& where)
    {
        loggedBeforeSend = device.received().size();

        if (where.stop == Stop::refusal)
        {
            device.failNext (where.request, Fault::nak, where.before);
        }
        else
        {
            // The device carries the request out at once but holds its reply
            // back; the test cancels, then answers in its place once the
            // dialog has passed the cancel on to the job.
            device.delayNext (where.request, 60000, where.before);
            pelto_gui_test::whenCommunicationDialogShows (
                [this, where] (auto&) { return requestsReceived (where.request) > (size_t) where.before; },
                [this] (pelto_gui_test::CommunicationDialogParts& parts)
                {
                    parts.cancel.triggerClick();
                    pelto_gui_test::whenCommunicationDialogShows (
                        [] (auto& cancelled) { return ! cancelled.cancel.isEnabled(); },
                        [this] (auto&) { devicePorts.input().send (pelto_test::replies::maker (SimulatedDevice::ackCode)); });
                });
        }

        pelto_gui_test::pressOkWhenOffered();
        invoke (zarnet_menu::sendUserData);
        pelto_test::dispatchPendingMessages();

        EXPECT_EQ (requestsReceived (where.request), (size_t) where.before + 1) << "the send stopped at its request";
    }

    void expectEveryIndexTruthful()
    {
        expectIndicesTruthful<zarnet_data::UserOscData> (device, DeviceBank::oscillator);
        expectIndicesTruthful<zarnet_data::UserModFXData> (device, DeviceBank::modulationFx);
        expectIndicesTruthful<zarnet_data::UserDelFXData> (device, DeviceBank::delayFx);
        expectIndicesTruthful<zarnet_data::UserRevFXData> (device, DeviceBank::reverbFx);
    }

    void expectTheDeviceHoldsTheList()
    {
        expectDeviceHoldsTheList<zarnet_data::UserOscData> (device, DeviceBank::oscillator);
        expectDeviceHoldsTheList<zarnet_data::UserModFXData> (device, DeviceBank::modulationFx);
        expectDeviceHoldsTheList<zarnet_data::UserDelFXData> (device, DeviceBank::delayFx);
        expectDeviceHoldsTheList<zarnet_data::UserRevFXData> (device, DeviceBank::reverbFx);
    }

    size_t loggedBeforeSend = 0;
    AllShown received;
};

TEST_P (SendStopTest, TheListAndTheDeviceNeverDriftApart)
{
    const auto& testCase = GetParam();
    const auto edited = AllShown::of (liveSet());

    sendAndStop (testCase.where);

    EXPECT_TRUE (AllShown::of (liveSet()) == edited) << "the stopped send changed what the list shows";
    expectEveryIndexTruthful();
    EXPECT_TRUE (isEdited());
    EXPECT_EQ (undoManager().canUndo(), ! testCase.where.deviceChanged)
        << "the history is kept only while it still describes the device";

    auto expectedAfterSecondSend = edited;

    if (testCase.followUp == FollowUp::undoThenSecondSend)
    {
        // As far back as the history reaches.
        while (undoManager().canUndo())
        {
            invoke (zarnet_menu::editUndo);
            pelto_test::dispatchPendingMessages();
        }

        expectEveryIndexTruthful();
        expectedAfterSecondSend = AllShown::of (liveSet());

        if (testCase.where.deviceChanged)
        {
            EXPECT_TRUE (isEdited()) << "SEND ALL stays enabled while the device differs from the list";
            EXPECT_TRUE (expectedAfterSecondSend == edited);
        }
        else
        {
            EXPECT_TRUE (expectedAfterSecondSend == received);
            EXPECT_FALSE (isEdited()) << "the device still holds what was received";
        }
    }

    pelto_gui_test::OkPresser okPresser;
    invoke (zarnet_menu::sendUserData);
    pelto_test::dispatchPendingMessages();

    EXPECT_EQ (okPresser.presses, 0) << "the second send failed";
    EXPECT_TRUE (AllShown::of (liveSet()) == expectedAfterSecondSend) << "the second send changed what the list shows";
    expectTheDeviceHoldsTheList();
    EXPECT_FALSE (isEdited());
    EXPECT_FALSE (undoManager().canUndo());
}

// Oscillator requests come first; reverb ones follow 2 swaps, 36 clears and
// 1 dump of the banks before.
const StopCase stops[] = {
    { "oscillators_first_swap_refused", Request::swap, 0, Stop::refusal, false },
    { "oscillators_second_swap_refused", Request::swap, 1, Stop::refusal, true },
    { "oscillators_cancel_during_the_first_swap", Request::swap, 0, Stop::cancel, true },
    { "oscillators_first_clear_refused", Request::clear, 0, Stop::refusal, true },
    { "oscillators_cancel_during_the_first_clear", Request::clear, 0, Stop::cancel, true },
    { "oscillators_dump_refused", Request::dump, 0, Stop::refusal, true },
    { "oscillators_cancel_during_the_dump", Request::dump, 0, Stop::cancel, true },
    { "reverb_second_swap_refused", Request::swap, 3, Stop::refusal, true },
    { "reverb_cancel_during_the_first_swap", Request::swap, 2, Stop::cancel, true },
    { "reverb_first_clear_refused", Request::clear, 36, Stop::refusal, true },
    { "reverb_cancel_during_the_first_clear", Request::clear, 36, Stop::cancel, true },
    { "reverb_dump_refused", Request::dump, 1, Stop::refusal, true },
    { "reverb_cancel_during_the_dump", Request::dump, 1, Stop::cancel, true },
};

std::vector<SendStopCase> allCases()
{
    std::vector<SendStopCase> cases;

    for (const auto& where : stops)
        for (auto followUp : { FollowUp::secondSend, FollowUp::undoThenSecondSend })
            cases.push_back ({ where, followUp });

    return cases;
}

INSTANTIATE_TEST_SUITE_P (Stops, SendStopTest, ::testing::ValuesIn (allCases()),
                          [] (const auto& info) { return nameOf (info.param); });
}
