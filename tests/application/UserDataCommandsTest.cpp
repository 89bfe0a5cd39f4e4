/*
 * Tests the user-data commands against a simulated device: the write disclaimer, the USB MIDI
 * driver check, SEND ALL, RECEIVE ALL and the receive at start-up, and what each leaves in the
 * live set, undo history, edit flag and window title. UserDataCommandsTest seeds the simulated
 * device's slots, starts the application and reads the shared singletons (live set, undo manager,
 * edit status, preferences) that the commands change. Stored preferences and device faults must be
 * set up before startApplication, and dialog answers through answerDialogWith must be registered
 * before the command that opens the dialog, because the command runs and waits on the dialog
 * within the same call.
 */
#include "ApplicationFixture.h"

#include "application/ApplicationMenuManager.h"
#include "application/CommandID.h"
#include "application/UsbMidiDriverCheck.h"
#include "application/WriteUserDataWarningComponent.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataChangeBroadcaster.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/UserSlotDataAction.h"
#include "gui_support/CommunicationDialogSupport.h"
#include "gui_support/GuiTestSupport.h"
#include "midi/DeviceReplies.h"
#include "platform/VirtualMidiInputPort.h"
#include "platform/VirtualMidiOutputPort.h"
#include "preferences/PreferencesData.h"
#include "resources/CWQVResource.h"
#include "support/DeviceUnitBinary.h"
#include "support/MessageLoop.h"
#include "support/SlotHeaders.h"
#include "ui/DraggableTableListBox.h"
#include "ui/HeaderComponent.h"
#include "ui/MainAppWindow.h"
#include "ui/MainComponent.h"
#include "ui/MainWindowManager.h"
#include "ui/UserListComponent.h"
#include "ui/UserUnitPane.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using pelto_test::DeviceBank;
using pelto_test::SimulatedDevice;
using Bytes = std::vector<uint8_t>;

using pelto_test::headerOf;

// A dialog window's title and text, and a press on one of its buttons.
struct Answer
{
    // Set only by the dialog hook, so it stays false when no dialog appeared; tests check it to
    // prove the question was asked.
    bool given = false;
    juce::String title;
    // Holds the text of the last Label or TextEditor among the content's direct children, since
    // each one found overwrites the one before.
    juce::String text;
};

// Hooks a dialog window through whenDialogShows, records its name and text into answer, then
// presses the button whose text is the localized buttonKey. The answer is captured by reference,
// so it must outlive the dialog.
void answerDialogWith (const juce::String& buttonKey, Answer& answer,
                       std::function<void (juce::Component& content)> beforeAnswering = {})
{
    pelto_gui_test::whenDialogShows ([buttonKey, &answer, beforeAnswering] (juce::DialogWindow& window)
    {
        // Runs before anything is read or clicked, so a test can change the content, such as a
        // toggle, that the button press then acts on.
        if (beforeAnswering)
            beforeAnswering (*window.getContentComponent());

        answer.given = true;
        answer.title = window.getName();

        // Only direct children are scanned, so text inside nested components is not read.
        for (auto* child : window.getContentComponent()->getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (child))
                answer.text = label->getText();
            else if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                answer.text = editor->getText();
        }

        // Without a button of that text, the modal state is ended with -1 so the test does not
        // wait forever on the dialog.
        if (auto* button = pelto_gui_test::findTextButton (*window.getContentComponent(), getLocalizedText (buttonKey)))
            button->triggerClick();
        else
            window.exitModalState (-1);
    });
}

class UserDataCommandsTest : public pelto_app_test::ApplicationFixture
{
protected:
    // Seeds oscillator slots 0 and 15, modulation slot 3 and reverb slot 7 before startup, so any
    // receive during startup sees them. The other slots stay empty.
    void startWithDevice()
    {
        device.setSlot (DeviceBank::oscillator, 0, SimulatedDevice::slotWithHeader (pelto_test::replies::slotHeader (0x04, "Saw")));
        device.setSlot (DeviceBank::oscillator, 15, SimulatedDevice::slotWithHeader (pelto_test::replies::slotHeader (0x04, "Last")));
        device.setSlot (DeviceBank::modulationFx, 3, SimulatedDevice::slotWithHeader (pelto_test::replies::slotHeader (0x01, "Flanger")));
        device.setSlot (DeviceBank::reverbFx, 7, SimulatedDevice::slotWithHeader (pelto_test::replies::slotHeader (0x03, "Hall")));

        startApplication();
        ASSERT_TRUE (waitForStartupToFinish());
    }

    // These read application-wide singletons, so they see exactly what the commands under test
    // changed.
    static zarnet_data::UserData& liveSet() { return zarnet_data::DataCenter::getInstance()->getUserData(); }
    static juce::UndoManager& undoManager() { return *application::ApplicationUndoManager::getInstance(); }
    static bool isEdited() { return application::DataEditStatus::getInstance()->isEdited(); }
    static zarnet_preferences::PreferencesData& preferences() { return *zarnet_preferences::PreferencesData::getInstance(); }

    static juce::String title()
    {
        // Messages queued on the message thread are delivered first, so a queued update to the
        // window name is applied before it is read.
        pelto_test::dispatchPendingMessages();
        return zarnet_ui::MainWindowManager::getInstance()->getMainWindow()->getName();
    }

    static void invoke (juce::CommandID command)
    {
        // Passing false runs the command synchronously, so its effects, and any dialogs answered
        // by registered hooks, are in place when invoke returns.
        zarnet_menu::ApplicationMenuManager::getInstance()->getCommandManager().invokeDirectly (command, false);
    }

    // An unsent change: a unit loaded from a file into oscillator slot 1.
    void loadUnitIntoTheSet()
    {
        const auto binary = pelto_test::makeUnitBinary (DeviceBank::oscillator, "Loaded");
        // A copy is kept so send tests can compare it with what reached device slot 1.
        loadedUnit = binary;
        // Its own transaction gives the undo step the description "Load" that later tests look
        // for.
        undoManager().beginNewTransaction ("Load");
        ASSERT_TRUE (undoManager().perform (
            new zarnet_action::SetUserOscDataAction (1, zarnet_data::UserOscData (juce::MemoryBlock (binary.data(), binary.size())))));
        ASSERT_TRUE (isEdited());
    }

    // Counts the identity requests the device received; tests expect one per receive that ran.
    size_t identityRequests() const
    {
        size_t count = 0;

        for (const auto& message : device.received())
            count += message == pelto_test::identityRequest ? 1 : 0;

        return count;
    }

    // The oscillator and modulation banks of the live set hold what the
    // device holds.
    void expectTheSetHoldsTheDevicesSlots()
    {
        // Every oscillator position must match the device's header, carry its own position as
        // device slot index, and be Empty where the device slot is empty, else OnDevice. The other
        // banks are checked only at the seeded positions 3 and 7.
        const auto oscillators = device.slots (DeviceBank::oscillator);

        for (int position = 0; position < zarnet_data::UserOscData::numSlots; ++position)
        {
            const auto& record = liveSet().getOscData (position);
            EXPECT_EQ (headerOf (record), headerOf (oscillators[(size_t) position])) << position;
            EXPECT_EQ (record.getDeviceSlotIndex(), position);
            EXPECT_EQ (record.getState(), oscillators[(size_t) position].isEmpty() ? zarnet_data::kUserSlotStateEmpty
                                                                                    : zarnet_data::kUserSlotStateOnDevice)
                << position;
        }

        EXPECT_EQ (liveSet().getModFXData (3).getName(), "Flanger");
        EXPECT_EQ (liveSet().getRevFXData (7).getName(), "Hall");
    }

    Bytes loadedUnit;
};

// One disclaimer scenario: the preference before, the state the test gives the "DontWarning"
// toggle, the button pressed, the expected result of confirmWriteUserData and the preference
// after.
struct DisclaimerCase
{
    const char* name;
    bool warnBefore;
    bool tick;
    const char* button;   // null: the disclaimer is not to show
    bool expected;
    bool warnAfter;
};

// Googletest uses this to print the parameter in failure messages, so only the case name appears.
void PrintTo (const DisclaimerCase& c, std::ostream* os)
{
    *os << c.name;
}

class DisclaimerTest : public UserDataCommandsTest,
                       public ::testing::WithParamInterface<DisclaimerCase>
{
};

TEST_P (DisclaimerTest, AsksAsThePreferenceSaysAndStoresTheTickOnlyOnOk)
{
    const auto& disclaimer = GetParam();
    startApplication();
    // Set after startup so the value under test is the one confirmWriteUserData reads.
    preferences().setBool ("WarnBeforeWriting", disclaimer.warnBefore);

    Answer answer;
    // Lets the test prove the dialog always opens with the toggle cleared, whatever the preference
    // held before.
    bool toggleWasOff = false;

    if (disclaimer.button != nullptr)
        answerDialogWith (disclaimer.button, answer, [&] (juce::Component& content)
        {
            auto* toggle = pelto_gui_test::findNamedChild<juce::ToggleButton> (content, "DontWarning");
            toggleWasOff = ! toggle->getToggleState();
            // Set without notification, so only the state read when the button is pressed counts.
            toggle->setToggleState (disclaimer.tick, juce::dontSendNotification);
        });

    // When the disclaimer is switched off, no dialog may open at all and confirmWriteUserData
    // answers on its own.
    if (disclaimer.button == nullptr)
    {
        pelto_gui_test::DialogCounter unasked;
        EXPECT_EQ (confirmWriteUserData(), disclaimer.expected);
        EXPECT_EQ (unasked.count(), 0);
        // The fallback is true, so an absent key would read as warning on.
        EXPECT_EQ (preferences().getBool ("WarnBeforeWriting", true), disclaimer.warnAfter);
        return;
    }

    EXPECT_EQ (confirmWriteUserData(), disclaimer.expected);
    EXPECT_EQ (preferences().getBool ("WarnBeforeWriting", true), disclaimer.warnAfter);

    EXPECT_TRUE (answer.given);
    EXPECT_TRUE (toggleWasOff);
    EXPECT_EQ (answer.title, getLocalizedText ("WriteUserDataWarningDialogTitle"));
    // The four localized lines are expected joined with no separator, in one text component.
    EXPECT_EQ (answer.text, getLocalizedText ("WriteUserDataWarningDialogLine1") + getLocalizedText ("WriteUserDataWarningDialogLine2")
                                + getLocalizedText ("WriteUserDataWarningDialogLine3") + getLocalizedText ("WriteUserDataWarningDialogLine4"));
}

// E.g. "OkWithTheTickSwitchesItOff": warning on, tick set, OK, so the result is true and the
// preference turns false; with Cancel the tick is dropped and the preference stays true.
INSTANTIATE_TEST_SUITE_P (
    Answers, DisclaimerTest,
    ::testing::Values (DisclaimerCase { "SwitchedOff", false, false, nullptr, true, false },
                       DisclaimerCase { "Ok", true, false, "WriteUserDataWarningDialogOk", true, true },
                       DisclaimerCase { "OkWithTheTickSwitchesItOff", true, true, "WriteUserDataWarningDialogOk", true, false },
                       DisclaimerCase { "Cancel", true, false, "CommonCancel", false, true },
                       DisclaimerCase { "CancelWithTheTickKeepsItOn", true, true, "CommonCancel", false, true }),
    [] (const auto& info) { return std::string (info.param.name); });

// One driver-check scenario: scan mode, whether the device answers the search, the port name
// stored for both directions, the button pressed, and the expected result of checkUsbMidiDriver.
struct DriverCase
{
    const char* name;
    bool autoScan;
    bool deviceAnswers;
    const char* portName;   // the named pair, by hand
    const char* button;     // null: nothing is to be asked
    bool expected;
};

void PrintTo (const DriverCase& c, std::ostream* os)
{
    *os << c.name;
}

class DriverCheckTest : public UserDataCommandsTest,
                        public ::testing::WithParamInterface<DriverCase>
{
protected:
    // Ports of other drivers, no device behind them.
    platform::VirtualMidiInputPort otherDriverIn { "Other driver" };
    // Members are built before the test body, so these ports exist when the application starts.
    // "Other driver" ports carry no ids; "Input product" ports carry the maker's manufacturer id
    // with the input product id on both directions.
    platform::VirtualMidiOutputPort otherDriverOut { "Other driver" };
    platform::VirtualMidiInputPort inputProductIn { "Input product", pelto_test::SimulatedDevicePorts::makersManufacturerId,
                                                    pelto_test::SimulatedDevicePorts::makersInputProductId };
    platform::VirtualMidiOutputPort inputProductOut { "Input product", pelto_test::SimulatedDevicePorts::makersManufacturerId,
                                                      pelto_test::SimulatedDevicePorts::makersInputProductId };
};

TEST_P (DriverCheckTest, AsksOnlyWhenKnownPortsAreNotTheMakersDriver)
{
    const auto& driver = GetParam();
    // Written before startApplication so startup reads them; the same name is used for input and
    // output.
    storePreferences ([&driver] (juce::XmlElement& root)
    {
        root.createNewChildElement ("MidiPortAutoScan")->setAttribute ("Value", driver.autoScan ? "1" : "0");
        root.createNewChildElement ("MidiInPort")->setAttribute ("Value", driver.portName);
        root.createNewChildElement ("MidiOutPort")->setAttribute ("Value", driver.portName);
    });

    if (! driver.deviceAnswers)
        device.failNext (pelto_test::Request::search, pelto_test::Fault::silence);

    startApplication();
    ASSERT_TRUE (waitForStartupToFinish());

    if (driver.button == nullptr)
    {
        pelto_gui_test::DialogCounter unasked;
        EXPECT_EQ (checkUsbMidiDriver(), driver.expected);
        EXPECT_EQ (unasked.count(), 0);
        return;
    }

    Answer answer;
    answerDialogWith (driver.button, answer);
    EXPECT_EQ (checkUsbMidiDriver(), driver.expected);

    EXPECT_TRUE (answer.given);
    EXPECT_EQ (answer.title, getLocalizedText ("MidiCommunicationErrorZolnUsbMidiDriverTitle"));
    EXPECT_EQ (answer.text, getLocalizedText ("MidiCommunicationErrorZolnUsbMidiDriver"));
}

// E.g. "OtherDriverCancel": no scan, ports named "Other driver", the device answers, so the
// question shows and Cancel makes the check return false. An unlisted name or a scan never asks.
INSTANTIATE_TEST_SUITE_P (
    Ports, DriverCheckTest,
    ::testing::Values (DriverCase { "ScanFoundNoDevice", true, false, "", nullptr, true },
                       DriverCase { "ScanFoundTheMakersDriver", true, true, "", nullptr, true },
                       DriverCase { "NamedPortIsNotListed", false, true, "No such port", nullptr, true },
                       DriverCase { "NamedPortsOfTheMakersDriver", false, true, "Pelto digital", nullptr, true },
                       DriverCase { "OtherDriverOk", false, true, "Other driver", "CommonOK", true },
                       DriverCase { "OtherDriverCancel", false, true, "Other driver", "CommonCancel", false },
                       DriverCase { "OutputShowsTheInputsProduct", false, true, "Input product", "CommonOK", true }),
    [] (const auto& info) { return std::string (info.param.name); });

// Whether the device refuses the unit dump during the send.
struct SendCase
{
    const char* name;
    bool deviceRefusesTheUnit;
};

void PrintTo (const SendCase& c, std::ostream* os)
{
    *os << c.name;
}

class SendTest : public UserDataCommandsTest,
                 public ::testing::WithParamInterface<SendCase>
{
};

TEST_P (SendTest, ASuccessfulSendEmptiesTheHistoryAndLowersTheModifiedFlag)
{
    const auto& send = GetParam();
    startWithDevice();
    // The disclaimer is off so it does not stop the send.
    preferences().setBool ("WarnBeforeWriting", false);
    loadUnitIntoTheSet();

    if (send.deviceRefusesTheUnit)
    {
        // The next unit dump is answered with a refusal, and the error dialog it raises is closed
        // with OK.
        device.failNext (pelto_test::Request::dump, pelto_test::Fault::nak);
        pelto_gui_test::pressOkWhenOffered();
    }

    pelto_gui_test::DialogCounter unasked;
    invoke (zarnet_menu::sendUserData);

    EXPECT_EQ (unasked.count(), 0);
    // Device slot 1 holds the loaded bytes only when the send succeeded.
    EXPECT_EQ (device.slots (DeviceBank::oscillator)[1].unitBinary == loadedUnit, ! send.deviceRefusesTheUnit);
    EXPECT_EQ (liveSet().getOscData (1).getState(), send.deviceRefusesTheUnit ? zarnet_data::kUserSlotStateLoaded
                                                                              : zarnet_data::kUserSlotStateOnDevice);
    // The refused unit followed the clear of slot 0, which the device
    // carried out: the history no longer describes the device either way.
    EXPECT_FALSE (undoManager().canUndo());
    // The edit flag and the title's trailing "*" go together: both drop only when the send
    // succeeded.
    EXPECT_EQ (isEdited(), send.deviceRefusesTheUnit);
    EXPECT_EQ (title().endsWith ("*"), send.deviceRefusesTheUnit);
}

INSTANTIATE_TEST_SUITE_P (Outcomes, SendTest,
                          ::testing::Values (SendCase { "Success", false }, SendCase { "DeviceRefusesTheUnit", true }),
                          [] (const auto& info) { return std::string (info.param.name); });

// Counts dataChanged calls, standing for the lists that redraw on each one.
class CountingDataObserver : public data::DataChangeObserver
{
public:
    void dataChanged() override { ++changes; }
    int changes = 0;
};

TEST_F (UserDataCommandsTest, AFailedSendStillShowsTheSlotsItEmptiedInTheLists)
{
    startWithDevice();
    preferences().setBool ("WarnBeforeWriting", false);

    // A copy of the unit in slot 0 holds the same device slot: the send
    // clears it on the device and empties it in the set, then fails on
    // the unit loaded into slot 5.
    undoManager().beginNewTransaction ("Copy");
    // Slot 2 gets a copy of slot 0's record, so both name the same device slot.
    ASSERT_TRUE (undoManager().perform (new zarnet_action::SetUserOscDataAction (2, liveSet().getOscData (0))));
    const auto binary = pelto_test::makeUnitBinary (DeviceBank::oscillator, "Loaded");
    ASSERT_TRUE (undoManager().perform (
        new zarnet_action::SetUserOscDataAction (5, zarnet_data::UserOscData (juce::MemoryBlock (binary.data(), binary.size())))));
    // Notifications from the setup edits are delivered now, before the observer is added, so lists
    // counts only what the send caused.
    pelto_test::dispatchPendingMessages();

    CountingDataObserver lists;
    data::DataChangeBroadcaster::getInstance()->addListener (&lists);
    // The dump of the unit in slot 5 is refused and the error dialog closed with OK.
    device.failNext (pelto_test::Request::dump, pelto_test::Fault::nak);
    pelto_gui_test::pressOkWhenOffered();
    invoke (zarnet_menu::sendUserData);
    pelto_test::dispatchPendingMessages();
    data::DataChangeBroadcaster::getInstance()->removeListener (&lists);

    // The copy was emptied by the part of the send that ran before the failure.
    EXPECT_EQ (liveSet().getOscData (2).getState(), zarnet_data::kUserSlotStateEmpty);
    EXPECT_GE (lists.changes, 1) << "the lists still show the emptied slot's unit";
    EXPECT_FALSE (undoManager().canUndo()) << "undoing would bring the emptied copy back";
    EXPECT_TRUE (isEdited());
}

// A question that the user cancels: the disclaimer, or the driver warning raised by ports of
// another driver.
struct RefusalCase
{
    const char* name;
    bool warnBefore;
    const char* portName;
};

void PrintTo (const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class SendRefusalTest : public UserDataCommandsTest,
                        public ::testing::WithParamInterface<RefusalCase>
{
protected:
    // Gives the DriverWarning case a listed port of another driver so the driver question shows.
    platform::VirtualMidiInputPort otherDriverIn { "Other driver" };
    platform::VirtualMidiOutputPort otherDriverOut { "Other driver" };
};

TEST_P (SendRefusalTest, CancelOnAQuestionSendsNothing)
{
    const auto& refusal = GetParam();
    storePreferences ([&refusal] (juce::XmlElement& root)
    {
        root.createNewChildElement ("MidiPortAutoScan")->setAttribute ("Value", "0");
        root.createNewChildElement ("MidiInPort")->setAttribute ("Value", refusal.portName);
        root.createNewChildElement ("MidiOutPort")->setAttribute ("Value", refusal.portName);
        // Each case arranges that exactly one question shows: "Disclaimer" keeps the warning on
        // with the maker's ports, "DriverWarning" turns it off and names the other driver's ports.
        root.createNewChildElement ("WarnBeforeWriting")->setAttribute ("Value", refusal.warnBefore ? "1" : "0");
    });
    startWithDevice();
    loadUnitIntoTheSet();
    // Anything the device receives after this point would come from the cancelled send.
    const auto receivedBefore = device.received().size();

    Answer answer;
    answerDialogWith ("CommonCancel", answer);
    invoke (zarnet_menu::sendUserData);

    EXPECT_TRUE (answer.given);
    // Nothing at all went to the device after the cancel.
    EXPECT_EQ (device.received().size(), receivedBefore);
    EXPECT_EQ (liveSet().getOscData (1).getState(), zarnet_data::kUserSlotStateLoaded);
    EXPECT_TRUE (undoManager().canUndo());
    EXPECT_TRUE (isEdited());
}

INSTANTIATE_TEST_SUITE_P (Questions, SendRefusalTest,
                          ::testing::Values (RefusalCase { "Disclaimer", true, "Pelto digital" },
                                             RefusalCase { "DriverWarning", false, "Other driver" }),
                          [] (const auto& info) { return std::string (info.param.name); });

// The automatic receive at start-up over an edit made while the first port
// scan ran (a file dropped on a list) asks the same question.
struct StartupReceiveCase
{
    // The button pressed on the discard question, and whether the receive should then run.
    const char* name;
    const char* answerKey;
    bool receives;
};

void PrintTo (const StartupReceiveCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartupReceiveQuestionTest : public UserDataCommandsTest,
                                   public ::testing::WithParamInterface<StartupReceiveCase>
{
};

TEST_P (StartupReceiveQuestionTest, AnEditMadeDuringTheScanIsAskedAbout)
{
    const auto& c = GetParam();
    // AutoReceive on makes startup run a receive once the port scan ends.
    storePreferences ([] (juce::XmlElement& root) { root.createNewChildElement ("AutoReceive")->setAttribute ("Value", "1"); });
    device.setSlot (DeviceBank::oscillator, 0, SimulatedDevice::slotWithHeader (pelto_test::replies::slotHeader (0x04, "Saw")));

    // The scan's end reaches the message thread only once it runs again.
    startApplication();
    // Made while startup is still running, so the set is edited before the automatic receive
    // starts.
    loadUnitIntoTheSet();

    Answer answer;
    // Registered before waiting, because the question shows while startup finishes.
    answerDialogWith (c.answerKey, answer);
    ASSERT_TRUE (waitForStartupToFinish());
    // Waits until no modal component remains, so the receive that follows Yes has finished.
    ASSERT_TRUE (pelto_test::pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));

    EXPECT_TRUE (answer.given);
    EXPECT_EQ (answer.title, getLocalizedText ("FileDiscardCheckTitle"));
    EXPECT_EQ (answer.text, getLocalizedText ("FileDiscardCheckMessage"));
    // E.g. "No": the question is answered and no identity request is sent, so the count is 0.
    EXPECT_EQ (identityRequests(), c.receives ? 1u : 0u);

    if (c.receives)
    {
        EXPECT_EQ (headerOf (liveSet().getOscData (0)), headerOf (device.slots (DeviceBank::oscillator)[0]));
        // Device slot 1 is not seeded here, so receiving empties the loaded unit in slot 1.
        EXPECT_EQ (liveSet().getOscData (1).getState(), zarnet_data::kUserSlotStateEmpty);
        EXPECT_FALSE (undoManager().canUndo());
        EXPECT_FALSE (isEdited());
    }
    else
    {
        EXPECT_EQ (liveSet().getOscData (1).getState(), zarnet_data::kUserSlotStateLoaded);
        // Without a receive the history still ends with the load's transaction.
        EXPECT_EQ (undoManager().getUndoDescription(), "Load");
        EXPECT_TRUE (isEdited());
    }
}

INSTANTIATE_TEST_SUITE_P (Answers, StartupReceiveQuestionTest,
                          ::testing::Values (StartupReceiveCase { "Yes", "CommonYes", true },
                                             StartupReceiveCase { "No", "CommonNo", false },
                                             StartupReceiveCase { "Cancel", "CommonCancel", false }),
                          [] (const auto& info) { return std::string (info.param.name); });

// RECEIVE ALL pressed by the user (it sits just below SEND ALL) over unsent
// changes asks before it throws them away, and receives only on Yes.
struct ReceiveQuestionCase
{
    const char* name;
    bool modified;
    // With nothing unsent, RECEIVE ALL must receive without asking.
    const char* answerKey;   // null: no question is expected
    bool receives;
};

void PrintTo (const ReceiveQuestionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReceiveQuestionTest : public UserDataCommandsTest,
                            public ::testing::WithParamInterface<ReceiveQuestionCase>
{
protected:
    // Finds the header's button bound to receiveUserData; throws if there is none, so the test
    // fails instead of using a null pointer.
    static juce::Button& receiveAllButton()
    {
        auto* window = zarnet_ui::MainWindowManager::getInstance()->getMainWindow();

        // Casting to a reference throws std::bad_cast if the content is not a MainComponent.
        for (auto* child : dynamic_cast<MainComponent&> (*window->getContentComponent()).getHeader()->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getCommandID() == zarnet_menu::receiveUserData)
                return *button;

        throw std::runtime_error ("no RECEIVE ALL button");
    }
};

TEST_P (ReceiveQuestionTest, ReceiveAllAsksBeforeDiscardingUnsentChanges)
{
    const auto& c = GetParam();
    startWithDevice();

    if (c.modified)
        loadUnitIntoTheSet();

    const auto receivedBefore = device.received().size();
    Answer answer;
    // The counter exists only when no question is expected, so only those cases count dialogs.
    std::optional<pelto_gui_test::DialogCounter> unasked;

    if (c.answerKey != nullptr)
        answerDialogWith (c.answerKey, answer);
    else
        unasked.emplace();

    // Clicks the header button rather than invoking the command, so the path from button to
    // command is tested too.
    pelto_gui_test::clickOn (receiveAllButton());
    // The question and the receive both run inside the click's command.
    ASSERT_TRUE (pelto_test::pumpMessagesUntil ([&]
    {
        // Done once the question was answered or something reached the device, and no modal
        // component is left open.
        return (answer.given || device.received().size() > receivedBefore)
            && juce::Component::getCurrentlyModalComponent() == nullptr;
    }));

    EXPECT_EQ (answer.given, c.answerKey != nullptr);

    if (unasked)
    {
        EXPECT_EQ (unasked->count(), 0);
    }

    if (answer.given)
    {
        EXPECT_EQ (answer.title, getLocalizedText ("FileDiscardCheckTitle"));
        EXPECT_EQ (answer.text, getLocalizedText ("FileDiscardCheckMessage"));
    }

    if (c.receives)
    {
        expectTheSetHoldsTheDevicesSlots();
        EXPECT_FALSE (undoManager().canUndo());
        EXPECT_FALSE (isEdited());
    }
    else
    {
        // On No or Cancel nothing was sent and the unsent change with its "Load" step remain.
        EXPECT_EQ (device.received().size(), receivedBefore);
        EXPECT_EQ (liveSet().getOscData (1).getState(), zarnet_data::kUserSlotStateLoaded);
        EXPECT_EQ (undoManager().getUndoDescription(), "Load");
        EXPECT_TRUE (isEdited());
    }
}

INSTANTIATE_TEST_SUITE_P (Answers, ReceiveQuestionTest,
                          ::testing::Values (ReceiveQuestionCase { "NothingUnsent", false, nullptr, true },
                                             ReceiveQuestionCase { "Yes", true, "CommonYes", true },
                                             ReceiveQuestionCase { "No", true, "CommonNo", false },
                                             ReceiveQuestionCase { "Cancel", true, "CommonCancel", false }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (UserDataCommandsTest, AFailedReceiveChangesNothing)
{
    startWithDevice();
    loadUnitIntoTheSet();
    // auto drops the reference, so before is a copy of the set as it stood before the receive.
    const auto before = liveSet();

    // The header request is refused; the discard question is answered Yes first, then the error
    // dialog is closed with OK.
    device.failNext (pelto_test::Request::headerRequest, pelto_test::Fault::nak);
    Answer discard;
    answerDialogWith ("CommonYes", discard);
    pelto_gui_test::pressOkWhenOffered();
    invoke (zarnet_menu::receiveUserData);
    EXPECT_TRUE (discard.given);

    for (int position = 0; position < zarnet_data::UserOscData::numSlots; ++position)
    {
        EXPECT_EQ (headerOf (liveSet().getOscData (position)), headerOf (before.getOscData (position))) << position;
        EXPECT_EQ (liveSet().getOscData (position).getState(), before.getOscData (position).getState()) << position;
    }

    // The bytes of slot 1 are compared too, since its header alone would not show the unit was
    // swapped.
    EXPECT_EQ (liveSet().getOscData (1).getUnitBinary(), before.getOscData (1).getUnitBinary());
    EXPECT_TRUE (undoManager().canUndo());
    EXPECT_EQ (undoManager().getUndoDescription(), "Load");
    EXPECT_TRUE (isEdited());
}

TEST_F (UserDataCommandsTest, StartupReceivesOnceAndFillsTheSetFromTheDevice)
{
    storePreferences ([] (juce::XmlElement& root) { root.createNewChildElement ("AutoReceive")->setAttribute ("Value", "1"); });
    startWithDevice();

    // Exactly one identity request means startup ran a single receive.
    EXPECT_EQ (identityRequests(), 1u);
    expectTheSetHoldsTheDevicesSlots();
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_FALSE (isEdited());
    EXPECT_FALSE (title().endsWith ("*"));
}
}
