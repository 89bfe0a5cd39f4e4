/*
 * Tests application start-up from end to end: which long-lived singleton services exist after each
 * start-up step and in what order they are released; which preferences a first start stores and
 * which stored ones it keeps; when MIDI ports are scanned and opened and a receive is issued;
 * which marker files switch debug mode on; how command lines are handled; and how JUCE's own words
 * are translated. A table of services with existence probes feeds existingServices(), and most
 * tests compare its result with expected name lists. ReleaseProbe objects take snapshots of that
 * list during JUCE's shutdown. CommandInvocationCounter listens on the menu manager's command
 * manager to count receive commands. Most tests start through ApplicationFixture, wait for the
 * startup process to finish, then inspect the singletons; parameterised suites cover port modes,
 * marker files, command-line splitting and language.
 */
#include "ApplicationFixture.h"

#include "application/ApplicationMenuManager.h"
#include "application/CommandID.h"
#include "application/CommandLineProcessor.h"
#include "application/DebugModeModel.h"
#include "application/PreferencesDataUpdater.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataChangeBroadcaster.h"
#include "data/DataEditStatus.h"
#include "data/LastSavedFileStatus.h"
#include "gui_support/CommunicationDialogSupport.h"
#include "gui_support/GuiTestSupport.h"
#include "midi/MidiDeviceManager.h"
#include "platform/InstanceChannel.h"
#include "preferences/PreferencesData.h"
#include "preferences/PreferencesDataChangeBroadcaster.h"
#include "resources/CWQVResource.h"
#include "support/MessageLoop.h"
#include "ui/CurrentLanguageModel.h"
#include "ui/DraggableTableListBox.h"
#include "ui/FontLibrary.h"
#include "ui/MainAppWindow.h"
#include "ui/MainComponent.h"
#include "ui/MainWindowManager.h"
#include "ui/ModalDialogState.h"
#include "ui/SelectedTabStatus.h"
#include "ui/SelectedUserDelFXStatus.h"
#include "ui/SelectedUserModFXStatus.h"
#include "ui/SelectedUserOscStatus.h"
#include "ui/SelectedUserRevFXStatus.h"
#include "ui/TooltipWindowManager.h"
#include "ui/UserListComponent.h"
#include "ui/UserUnitPane.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using pelto_app_test::ApplicationFixture;
using zarnet_application::CurrentLanguageModel;

// Probes through getInstanceWithoutCreating rather than getInstance, so checking whether a JUCE
// singleton exists does not itself create it and disturb the creation order under test.
template <class Service>
bool exists()
{
    return Service::getInstanceWithoutCreating() != nullptr;
}

// One row of the service table: the name that appears in expected lists, paired with the probe for
// that type.
struct Service
{
    const char* name;
    bool (*exists)();
};

// The long-lived services, in the order start-up creates them. The menu
// manager asks for the current tab while it registers its commands.
const Service services[] = {
    { "MidiDeviceManager", &exists<midi::MidiDeviceManager> },
    { "CurrentLanguageModel", &exists<CurrentLanguageModel> },
    { "CWQVResource", &exists<CWQVResource> },
    { "FontLibrary", &exists<ui::FontLibrary> },
    { "PreferencesData", &exists<zarnet_preferences::PreferencesData> },
    { "PreferencesDataChangeBroadcaster", &exists<application::PreferencesDataChangeBroadcaster> },
    { "DataCenter", &exists<zarnet_data::DataCenter> },
    { "SelectedUserOscStatus", &exists<ui::SelectedUserOscStatus> },
    { "SelectedUserModFXStatus", &exists<ui::SelectedUserModFXStatus> },
    { "SelectedUserDelFXStatus", &exists<ui::SelectedUserDelFXStatus> },
    { "SelectedUserRevFXStatus", &exists<ui::SelectedUserRevFXStatus> },
    { "ModalDialogState", &exists<ui::ModalDialogState> },
    { "ApplicationUndoManager", &exists<application::ApplicationUndoManager> },
    { "ApplicationMenuManager", &exists<zarnet_menu::ApplicationMenuManager> },
    { "SelectedTabStatus", &exists<ui::SelectedTabStatus> },
    { "DataChangeBroadcaster", &exists<data::DataChangeBroadcaster> },
    { "DataEditStatus", &exists<application::DataEditStatus> },
    { "LastSavedFileStatus", &exists<application::LastSavedFileStatus> },
    { "MainWindowManager", &exists<zarnet_ui::MainWindowManager> },
    { "TooltipWindowManager", &exists<zarnet_ui::TooltipWindowManager> },
    { "DebugModeModel", &exists<zarnet_application::DebugModeModel> },
};

using ServiceNames = std::vector<std::string>;

// Walks the table in its declared order, so the names come out in creation order whatever order
// the services were really made in. For example, after only the application object exists the
// result is {"MidiDeviceManager"}. An expected list therefore matches only if its names follow the
// table's order.
ServiceNames existingServices()
{
    ServiceNames names;

    for (const auto& service : services)
        if (service.exists())
            names.push_back (service.name);

    return names;
}

// Released among the services at shutdown in its place in the creation
// order; notes which services still exist at that moment.
class ReleaseProbe : public juce::DeletedAtShutdown
{
public:
    // The log is shared because JUCE's shutdown deletes the probe, not the test, and the test must
    // still read the log afterwards.
    explicit ReleaseProbe (std::shared_ptr<std::vector<ServiceNames>> logToUse) : log (std::move (logToUse)) {}
    // Runs inside JUCE's deletion of DeletedAtShutdown objects, so it records whichever services
    // have not yet been released at that point.
    ~ReleaseProbe() override { log->push_back (existingServices()); }

private:
    std::shared_ptr<std::vector<ServiceNames>> log;
};

// Counts the invocations of one command, however they are made, and those
// made while the command was disabled, which do nothing.
class CommandInvocationCounter : public juce::ApplicationCommandManagerListener
{
public:
    // Registers at once through commandManager(), which uses getInstance, so a counter must be
    // made after start-up; made earlier, it would create the menu manager out of order.
    explicit CommandInvocationCounter (juce::CommandID commandToCount) : command (commandToCount)
    {
        commandManager().addListener (this);
    }

    // A test may shut the application down, releasing the menu manager, before the counter leaves
    // scope; calling getInstance here would then create a new menu manager just to remove the
    // listener.
    ~CommandInvocationCounter() override
    {
        if (zarnet_menu::ApplicationMenuManager::getInstanceWithoutCreating() != nullptr)
            commandManager().removeListener (this);
    }

    // Ignores other commands. A matching report always raises count, and it also raises refused
    // when its flags carry isDisabled.
    void applicationCommandInvoked (const juce::ApplicationCommandTarget::InvocationInfo& info) override
    {
        if (info.commandID != command)
            return;

        ++count;

        if ((info.commandFlags & juce::ApplicationCommandInfo::isDisabled) != 0)
            ++refused;
    }

    // Required by the listener interface; changes to the command list do not matter for counting.
    void applicationCommandListChanged() override {}

    // Public so that tests read the totals directly after start-up or a rescan.
    int count = 0;
    int refused = 0;

private:
    static juce::ApplicationCommandManager& commandManager()
    {
        return zarnet_menu::ApplicationMenuManager::getInstance()->getCommandManager();
    }

    juce::CommandID command;
};

class StartupTest : public ApplicationFixture
{
protected:
    // Whether the port scan's search request has reached the device.
    bool deviceWasSearchedFor() const
    {
        // Looks through every message the test device has received; a search request is recognised
        // by its first three bytes and must be longer than three bytes.
        for (const auto& message : device.received())
            if (message.size() > 3 && message[0] == 0xF0 && message[1] == 0x42 && message[2] == 0x50)
                return true;

        return false;
    }

    // Both directions must be open; one open port alone counts as not open.
    static bool portsAreOpen()
    {
        auto& transport = midi::MidiDeviceManager::getInstance()->getMidiDevice();
        return transport.IsMidiInOpen() && transport.IsMidiOutOpen();
    }

    static zarnet_preferences::PreferencesData& preferences()
    {
        return *zarnet_preferences::PreferencesData::getInstance();
    }

    // Treats a run as having opened nothing only when there is no edit, nothing to undo and no
    // modal component. The command-line tests use it to show that a unit file named there was not
    // loaded.
    static bool nothingWasOpened()
    {
        return ! application::DataEditStatus::getInstance()->isEdited()
            && ! application::ApplicationUndoManager::getInstance()->canUndo()
            && juce::Component::getCurrentlyModalComponent() == nullptr;
    }
};

// Rebuilds start-up by hand, one call at a time, so each call can be checked for exactly the
// services it creates. It then checks that shutdown releases them in the reverse order.
TEST_F (StartupTest, ServicesAreReleasedInReverseOrderOfTheirCreation)
{
    // name labels failure messages. creates lists the services a step adds, in the table's order,
    // because those lists are appended one after another and compared whole.
    struct Step
    {
        const char* name;
        std::function<void()> run;
        ServiceNames creates;
    };

    // runStartupSteps and start add no service. DebugModeModel is expected from no step, because
    // this test places no marker files.
    const std::vector<Step> steps {
        { "application object", [this] { application = std::make_unique<peltoLibrarianApplication>(); },
          { "MidiDeviceManager" } },
        { "detectLanguage", [] { CurrentLanguageModel::detectLanguage(); }, { "CurrentLanguageModel", "CWQVResource" } },
        { "setUpDefaultTypeface", [] { CurrentLanguageModel::setUpDefaultTypeface(); }, { "FontLibrary" } },
        { "registerPreferenceDefaults", [] { CurrentLanguageModel::registerPreferenceDefaults(); }, { "PreferencesData" } },
        { "createApplicationSingletons", [] { CurrentLanguageModel::createApplicationSingletons(); },
          { "PreferencesDataChangeBroadcaster", "DataCenter", "SelectedUserOscStatus", "SelectedUserModFXStatus",
            "SelectedUserDelFXStatus", "SelectedUserRevFXStatus", "ModalDialogState", "ApplicationUndoManager",
            "ApplicationMenuManager", "SelectedTabStatus", "DataChangeBroadcaster", "DataEditStatus",
            "LastSavedFileStatus" } },
        { "runStartupSteps", [] { CurrentLanguageModel::runStartupSteps(); }, {} },
        { "openMainWindow", [] { zarnet_ui::MainWindowManager::getInstance()->openMainWindow(); },
          { "MainWindowManager", "TooltipWindowManager" } },
        { "start", [this] { application->getStartupProcess().start(); }, {} },
    };

    // One log shared by every probe, with one entry per probe, written in the order JUCE deletes
    // them.
    auto releaseLog = std::make_shared<std::vector<ServiceNames>>();
    std::vector<ServiceNames> existingAfterStep;
    ServiceNames expected;

    // Leftover services from an earlier test would make every expected list below wrong, so the
    // test stops here.
    ASSERT_EQ (existingServices(), ServiceNames {}) << "a test left services behind";

    for (const auto& step : steps)
    {
        // expected grows by the step's services only. Any extra or missing service, or one made in
        // another order than the table's, fails the check for that step.
        step.run();
        expected.insert (expected.end(), step.creates.begin(), step.creates.end());
        EXPECT_EQ (existingServices(), expected) << "after " << step.name;

        existingAfterStep.push_back (existingServices());
        // The probe is made after the step's services. Since the release order under test is the
        // reverse of creation, it should be deleted after every service made in later steps and
        // before the services it saw, leaving exactly those alive. release() hands ownership to
        // the shutdown list.
        std::make_unique<ReleaseProbe> (releaseLog).release();   // owned by juce::DeletedAtShutdown
    }

    ASSERT_TRUE (waitForStartupToFinish());
    // Shutdown is what runs the deletions, and with them every probe's destructor.
    shutDownApplication();

    // The probe made after the last step goes first, the one made after the
    // first step last: each sees exactly the services that existed when it
    // was made.
    std::reverse (existingAfterStep.begin(), existingAfterStep.end());
    // Eight probes give eight log entries: the first holds the full set of the last step, and the
    // last holds only MidiDeviceManager.
    EXPECT_EQ (*releaseLog, existingAfterStep);
    // Every service in the table must be gone once shutdown has finished.
    EXPECT_EQ (existingServices(), ServiceNames {});
}

// With no stored preferences, start-up should write the defaults and hold back the automatic
// receive until the port scan has ended, then issue it exactly once.
TEST_F (StartupTest, FirstStartStoresTheDefaultsAndReceivesOnceWhenTheScanHasEnded)
{
    removeStoredPreferences();
    startApplication();
    // Made after startApplication, so its getInstance call finds the existing menu manager.
    CommandInvocationCounter receives (zarnet_menu::receiveUserData);

    // Start-up as run by the fixture creates the same services as the hand-built steps, and no
    // DebugModeModel, because no marker file exists.
    EXPECT_EQ (existingServices(), (ServiceNames { "MidiDeviceManager", "CurrentLanguageModel", "CWQVResource", "FontLibrary",
                                                   "PreferencesData", "PreferencesDataChangeBroadcaster", "DataCenter",
                                                   "SelectedUserOscStatus", "SelectedUserModFXStatus",
                                                   "SelectedUserDelFXStatus", "SelectedUserRevFXStatus",
                                                   "ModalDialogState", "ApplicationUndoManager", "ApplicationMenuManager",
                                                   "SelectedTabStatus", "DataChangeBroadcaster", "DataEditStatus",
                                                   "LastSavedFileStatus", "MainWindowManager", "TooltipWindowManager" }));
    EXPECT_EQ (midi::MidiDeviceManager::getInstance()->deviceFamilyId, 343);
    EXPECT_EQ (receives.count, 0) << "the receive waits for the scan's end";

    // With no stored ListHeight, the default row height of 25 that this run stores gives each list
    // font a height of 15.
    for (const auto* name : { "ListNumber", "ListName", "ListCategory" })
        EXPECT_EQ (ui::FontLibrary::getInstance()->getFont (name).getHeight(), 15.0f) << name;

    ASSERT_TRUE (waitForStartupToFinish());
    // Once startup has finished the scan has sent its search request, the ports are open and the
    // single receive was not refused.
    EXPECT_TRUE (deviceWasSearchedFor());
    EXPECT_TRUE (portsAreOpen());
    EXPECT_EQ (receives.count, 1);
    EXPECT_EQ (receives.refused, 0);

    // A later scan only opens the ports, which are open already.
    zarnet_preferences::PreferencesDataUpdater().applyMidiPortSettingsAndRescan();
    // Waits for the scan flag to report idle, then delivers messages queued by the scan's end, so
    // a receive it might have posted would be counted.
    ASSERT_TRUE (pelto_test::pumpMessagesUntil ([] { return midi::midiDeviceScanIdle; }));
    pelto_test::dispatchPendingMessages();
    EXPECT_TRUE (portsAreOpen());
    // The rescan leaves the count at 1, so only the startup scan triggers a receive.
    EXPECT_EQ (receives.count, 1);

    shutDownApplication();

    const std::pair<const char*, const char*> storedDefaults[] = {
        { "MidiPortAutoScan", "1" }, { "AutoReceive", "1" }, { "WarnBeforeWriting", "1" }, { "MidiInPort", "" },
        { "MidiOutPort", "" }, { "LastSavedFolder", "" }, { "ListHeight", "25" },
    };

    // Each default must be present with exactly this text, empty ones included; a missing key
    // stops at ASSERT_NE before it is dereferenced.
    for (const auto& [key, value] : storedDefaults)
    {
        const auto stored = pelto_app_test::readStoredValue (preferencesFile(), key);
        ASSERT_NE (stored, nullptr) << key;
        EXPECT_EQ (*stored, value) << key;
    }

    EXPECT_EQ (pelto_app_test::readStoredValue (preferencesFile(), "WarnBeforeImportingForOtherTarget"), nullptr)
        << "its readers use their own default";
}

TEST_F (StartupTest, AReceiveDueWhileADialogIsUpDoesNothingAndIsNotRetried)
{
    // Automatic receive is switched on, so the receive falls due as soon as the scan ends.
    storePreferences ([] (juce::XmlElement& root) { root.createNewChildElement ("AutoReceive")->setAttribute ("Value", "1"); });
    startApplication();
    CommandInvocationCounter receives (zarnet_menu::receiveUserData);
    auto* modalState = ui::ModalDialogState::getInstance();
    // The dialog flag is raised before start-up finishes, so the receive falls due while a dialog
    // is showing.
    modalState->setModalDialogShowing (true);

    ASSERT_TRUE (waitForStartupToFinish());
    EXPECT_EQ (receives.count, 1);
    // The receive is reported once, with the disabled flag set, so it is counted as refused.
    EXPECT_EQ (receives.refused, 1);

    modalState->setModalDialogShowing (false);
    zarnet_preferences::PreferencesDataUpdater().applyMidiPortSettingsAndRescan();
    ASSERT_TRUE (pelto_test::pumpMessagesUntil ([] { return midi::midiDeviceScanIdle; }));
    pelto_test::dispatchPendingMessages();

    // After the dialog closes, a fresh scan gives no second invocation, so a refused receive is
    // not kept and retried.
    EXPECT_EQ (receives.count, 1) << "the dialog has closed, but the receive is not made up for";
}

TEST_F (StartupTest, StoredPreferencesAreKept)
{
    // Only three keys are stored; MidiPortAutoScan is left out to check that a missing key still
    // gets its default alongside kept ones.
    storePreferences ([] (juce::XmlElement& root)
    {
        root.createNewChildElement ("AutoReceive")->setAttribute ("Value", "0");
        root.createNewChildElement ("MidiInPort")->setAttribute ("Value", "Keyboard In");
        root.createNewChildElement ("ListHeight")->setAttribute ("Value", "35");
    });

    startApplication();

    EXPECT_FALSE (preferences().getBool ("AutoReceive", true));
    EXPECT_EQ (preferences().getString ("MidiInPort", {}), "Keyboard In");
    EXPECT_EQ (preferences().getInt ("ListHeight", 0), 35);
    EXPECT_TRUE (preferences().getBool ("MidiPortAutoScan", false)) << "a missing key still gets its default";
    // A stored row height of 35 gives the list font a height of 21, compared with 15 for the
    // default of 25.
    EXPECT_EQ (ui::FontLibrary::getInstance()->getFont ("ListName").getHeight(), 21.0f);
}

// Values no program run writes; JUCE took them unchecked (signed overflows
// in the list box and the window bounds).
TEST_F (StartupTest, OutOfRangePreferencesStartACentredWindowWithTheTallestRows)
{
    storePreferences ([] (juce::XmlElement& root)
    {
        // The largest int value, for the row height, the window position and the window height.
        root.createNewChildElement ("ListHeight")->setAttribute ("Value", "2147483647");
        root.createNewChildElement ("MainWindowPositionX")->setAttribute ("Value", "2147483647");
        root.createNewChildElement ("MainWindowPositionY")->setAttribute ("Value", "2147483647");
        root.createNewChildElement ("MainWindowHeight")->setAttribute ("Value", "2147483647");
    });

    startApplication();
    ASSERT_TRUE (waitForStartupToFinish());
    pelto_test::dispatchPendingMessages();

    auto* window = zarnet_ui::MainWindowManager::getInstance()->getMainWindow();
    // As tall as the window may be, or as the screen's work area lets it,
    // once JUCE has the place from the X server's answer.
    const auto placed = [window]
    {
        const auto bounds = window->getBounds();
        // The expected height is the smaller of 1400 and the height of the monitor area, and the
        // window's centre may sit at most one pixel from the area's centre.
        return bounds.getHeight() == juce::jmin (1400, window->getParentMonitorArea().getHeight())
            && bounds.getCentre().getDistanceFrom (window->getParentMonitorArea().getCentre()) <= 1;
    };
    // The result is not asserted here; the check below reports the actual bounds if the wait ran
    // out.
    pelto_test::pumpMessagesUntil (placed);
    EXPECT_TRUE (placed()) << window->getBounds().toString();

    // dynamic_cast to a reference throws std::bad_cast if the content is not a MainComponent,
    // which fails the test instead of using a null pointer.
    auto& tabs = *dynamic_cast<MainComponent&> (*window->getContentComponent()).getTabbedComponent();

    // Every tab's list must have a row height of 40, which the test name calls the tallest rows.
    for (int tab = 0; tab < tabs.getNumTabs(); ++tab)
        EXPECT_EQ (dynamic_cast<UserUnitPane&> (*tabs.getTabContentComponent (tab)).getUserList().getListBox().getRowHeight(), 40)
            << tab;
}

// The first four fields after name set up the stored preferences and the device's behaviour;
// scans, portsOpen and receives are the expected outcome.
struct PortMode
{
    const char* name;
    bool autoScan;
    bool autoReceive;
    const char* portName;   // the named pair, by hand
    bool deviceAnswers;
    bool scans;
    bool portsOpen;
    int receives;
};

class StartupPortModeTest : public StartupTest,
                            public ::testing::WithParamInterface<PortMode>
{
};

// portName is written as both the input and the output port.
TEST_P (StartupPortModeTest, OpensThePortsAndReceivesAsThePreferencesSay)
{
    const auto& mode = GetParam();
    storePreferences ([&mode] (juce::XmlElement& root)
    {
        root.createNewChildElement ("MidiPortAutoScan")->setAttribute ("Value", mode.autoScan ? "1" : "0");
        root.createNewChildElement ("AutoReceive")->setAttribute ("Value", mode.autoReceive ? "1" : "0");
        root.createNewChildElement ("MidiInPort")->setAttribute ("Value", mode.portName);
        root.createNewChildElement ("MidiOutPort")->setAttribute ("Value", mode.portName);
    });

    // The device stays silent for the next search, so the scan gets no reply.
    if (! mode.deviceAnswers)
        device.failNext (pelto_test::Request::search, pelto_test::Fault::silence);

    // A receive whose ports did not open waits in its dialog for OK.
    if (mode.receives == 1 && ! mode.portsOpen)
        pelto_gui_test::pressOkWhenOffered();

    startApplication();
    CommandInvocationCounter receives (zarnet_menu::receiveUserData);
    ASSERT_TRUE (waitForStartupToFinish());

    EXPECT_EQ (deviceWasSearchedFor(), mode.scans);
    EXPECT_EQ (portsAreOpen(), mode.portsOpen);
    EXPECT_EQ (receives.count, mode.receives);

    // Start-up's two start requests make one scan, which waits for the
    // device's reply once.
    EXPECT_EQ (clock.replyWaits(), mode.scans ? std::vector<int> { midi::MidiDeviceScanner::defaultReplyTimeout }
                                              : std::vector<int> {});
}

// Every mode with automatic receive issues one receive, even when the ports stay closed:
// NoAnswerStillReceives scans but opens nothing, and MissingNamedPortsStillReceive neither scans
// nor opens.
INSTANTIATE_TEST_SUITE_P (Modes, StartupPortModeTest,
                          ::testing::Values (PortMode { "ScanAndReceive", true, true, "", true, true, true, 1 },
                                             PortMode { "ScanWithoutReceive", true, false, "", true, true, true, 0 },
                                             PortMode { "NoAnswerStillReceives", true, true, "", false, true, false, 1 },
                                             PortMode { "NamedPortsAndReceive", false, true, "Pelto digital", true, false, true, 1 },
                                             PortMode { "NamedPortsWithoutReceive", false, false, "Pelto digital", true, false, true, 0 },
                                             PortMode { "MissingNamedPortsStillReceive", false, true, "No such port", true, false, false, 1 }),
                          [] (const auto& info) { return std::string (info.param.name); });

struct MarkerFiles
{
    const char* name;
    std::vector<const char*> files;
    std::vector<const char*> directories;
    std::optional<std::array<bool, 3>> flags;   // developer mode, debug menu, debug extra; none: no model
};

class StartupMarkerFileTest : public StartupTest,
                              public ::testing::WithParamInterface<MarkerFiles>
{
};

TEST_P (StartupMarkerFileTest, OnlyMarkerFilesSwitchTheDebugModeOn)
{
    const auto& markers = GetParam();

    // Each marker file is given some content, so it exists as a file.
    for (const auto* file : markers.files)
        ASSERT_TRUE (preferencesFolder().getChildFile (file).replaceWithText ("x"));

    // A directory carrying a marker's name, used by TraceGateDirectory to check that only a file
    // counts.
    for (const auto* directory : markers.directories)
        ASSERT_TRUE (preferencesFolder().getChildFile (directory).createDirectory());

    startApplication();

    const auto* model = zarnet_application::DebugModeModel::getInstanceWithoutCreating();
    // The model exists exactly when flags are expected, so without marker files start-up must not
    // create it at all.
    ASSERT_EQ (model != nullptr, markers.flags.has_value());

    if (model != nullptr)
    {
        EXPECT_EQ (model->developerModeEnabled, (*markers.flags)[0]);
        EXPECT_EQ (model->debugMenuEnabled, (*markers.flags)[1]);
        EXPECT_EQ (model->debugExtraEnabled, (*markers.flags)[2]);
    }
}

// The developer-mode file alone sets only the first flag, the trace file sets the other two, and
// both files set all three.
INSTANTIATE_TEST_SUITE_P (Markers, StartupMarkerFileTest,
                          ::testing::Values (MarkerFiles { "Neither", {}, {}, std::nullopt },
                                             MarkerFiles { "TraceGateDirectory", {}, { "TraceGate.txt" }, std::nullopt },
                                             MarkerFiles { "DeveloperModeAlone", { "DeveloperMode_40713.txt" }, {},
                                                           std::array<bool, 3> { true, false, false } },
                                             MarkerFiles { "TraceGate", { "TraceGate.txt" }, {},
                                                           std::array<bool, 3> { false, true, true } },
                                             MarkerFiles { "Both", { "DeveloperMode_40713.txt", "TraceGate.txt" }, {},
                                                           std::array<bool, 3> { true, true, true } }),
                          [] (const auto& info) { return std::string (info.param.name); });

// The fixture unit file, named by its full path so it can be placed on command lines.
const juce::String unitFile = juce::File (PELTO_TEST_FIXTURES_DIR).getChildFile ("units/SawOsc.wobtalunit").getFullPathName();

TEST_F (StartupTest, AUnitFileOnTheCommandLineOpensNothing)
{
    ASSERT_TRUE (juce::File (unitFile).existsAsFile());

    // Quotes the path and surrounds it with options and an option value, as a launcher might pass
    // them.
    startApplication ("-NSDocumentRevisionsDebugMode YES \"" + unitFile + "\" -x");
    ASSERT_TRUE (waitForStartupToFinish());

    EXPECT_TRUE (nothingWasOpened());
}

class StartupCommandLineTest : public StartupTest,
                               public ::testing::WithParamInterface<bool>
{
};

// A later start hands over a unit file while a modal dialog is up or absent; either way nothing is
// opened and the dialog flag is left as it was.
TEST_P (StartupCommandLineTest, ASecondStartsCommandLineOpensNothing)
{
    const auto modalDialogUp = GetParam();
    startApplication();
    ASSERT_TRUE (waitForStartupToFinish());
    ui::ModalDialogState::getInstance()->setModalDialogShowing (modalDialogUp);

    application->anotherInstanceStarted (unitFile);
    pelto_test::dispatchPendingMessages();

    EXPECT_TRUE (nothingWasOpened());
    EXPECT_EQ (ui::ModalDialogState::getInstance()->isModalDialogShowing(), modalDialogUp);
    // Lowered again whichever case ran.
    ui::ModalDialogState::getInstance()->setModalDialogShowing (false);
}

INSTANTIATE_TEST_SUITE_P (ModalDialog, StartupCommandLineTest, ::testing::Bool(),
                          [] (const auto& info) { return std::string (info.param ? "Up" : "Absent"); });

// Notes the command lines of later starts that reach the running instance,
// and whether each came on the message thread.
class SecondStartRecorder : public peltoLibrarianApplication
{
public:
    void anotherInstanceStarted (const juce::String& commandLine) override
    {
        commandLines.add (commandLine);
        // Stays false from the first call made off the message thread onward.
        allOnMessageThread = allOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        // Passes each command line on, so the application's normal handling still runs and can be
        // checked by nothingWasOpened.
        peltoLibrarianApplication::anotherInstanceStarted (commandLine);
    }

    juce::StringArray commandLines;
    bool allOnMessageThread = true;
};

TEST_F (StartupTest, ALaterStartsCommandLineReachesTheRunningInstanceOnTheMessageThread)
{
    auto recorder = std::make_unique<SecondStartRecorder>();
    // Taken before the move; the object itself stays where it is, now owned by the fixture's
    // application pointer, so the reference stays valid until shutdown.
    const auto& seen = *recorder;
    application = std::move (recorder);
    application->initialise ({});
    ASSERT_TRUE (waitForStartupToFinish());

    // A fresh channel name for each run, so no other run's listener can take the message.
    const auto channelName = "pelto-test-" + juce::Uuid().toString();
    application->listenForOtherInstances (channelName);

    const juce::String commandLine ("-x \"" + unitFile + "\"");
    ASSERT_TRUE (platform::InstanceChannel (channelName).send (commandLine));
    // Waits until the command line has arrived, then delivers what its handling queued before
    // checking.
    ASSERT_TRUE (pelto_test::pumpMessagesUntil ([&seen] { return ! seen.commandLines.isEmpty(); }));
    pelto_test::dispatchPendingMessages();

    EXPECT_EQ (seen.commandLines, juce::StringArray { commandLine });
    EXPECT_TRUE (seen.allOnMessageThread);
    EXPECT_TRUE (nothingWasOpened());

    shutDownApplication();
    // After shutdown nobody listens on the channel, so sending must fail.
    EXPECT_FALSE (platform::InstanceChannel (channelName).send (commandLine)) << "the channel goes with the program";
}

struct CommandLineSplit
{
    const char* name;
    const char* commandLine;
    std::vector<const char*> arguments;
    std::vector<const char*> fileArguments;
};

// Pure parsing with no application, so it uses plain TestWithParam rather than the start-up
// fixture.
class CommandLineSplitTest : public ::testing::TestWithParam<CommandLineSplit>
{
};

// Both splitters are checked on the same line. The Options case shows that file arguments drop
// entries beginning with '-' but keep an option's value such as YES.
TEST_P (CommandLineSplitTest, SplitsAtBlanksOutsideQuotes)
{
    const auto& split = GetParam();
    juce::StringArray arguments, fileArguments;

    for (const auto* argument : split.arguments)
        arguments.add (argument);

    for (const auto* argument : split.fileArguments)
        fileArguments.add (argument);

    EXPECT_EQ (zarnet_application::CommandLineProcessor::splitArguments (split.commandLine), arguments);
    EXPECT_EQ (zarnet_application::CommandLineProcessor::getFileArguments (split.commandLine), fileArguments);
}

// Quotes are removed and their contents joined to the neighbouring text, so a"b c"d becomes one
// argument ab cd; a pair of empty quotes yields one empty argument; runs of blanks yield nothing.
INSTANTIATE_TEST_SUITE_P (
    Lines, CommandLineSplitTest,
    ::testing::Values (CommandLineSplit { "Empty", "", {}, {} },
                       CommandLineSplit { "BlanksOnly", "   ", {}, {} },
                       CommandLineSplit { "RepeatedBlanks", "a  b ", { "a", "b" }, { "a", "b" } },
                       CommandLineSplit { "QuotedBlanks", "\"My Units/Saw Osc.wobtalunit\" b",
                                          { "My Units/Saw Osc.wobtalunit", "b" }, { "My Units/Saw Osc.wobtalunit", "b" } },
                       CommandLineSplit { "QuotesInsideAnArgument", "a\"b c\"d", { "ab cd" }, { "ab cd" } },
                       CommandLineSplit { "EmptyQuotes", "\"\" a", { "", "a" }, { "", "a" } },
                       CommandLineSplit { "Options", "-NSDocumentRevisionsDebugMode YES -x unit.wobtalunit",
                                          { "-NSDocumentRevisionsDebugMode", "YES", "-x", "unit.wobtalunit" },
                                          { "YES", "unit.wobtalunit" } }),
    [] (const auto& info) { return std::string (info.param.name); });

// File names as a shell hands them on in bytes that are not UTF-8: Latin-1
// "Voilà" and Shift-JIS "さくら", the last byte of each a lead byte with
// nothing after it. They come as U+FFFD, as JUCE takes them from argv or
// from a later start's message.
struct CommandLineBytes
{
    const char* name;
    std::string bytes;
    std::vector<const char*> arguments; // as UTF-8
};

class CommandLineNotUtf8SplitTest : public ::testing::TestWithParam<CommandLineBytes>
{
};

// Turns the same bytes into a juce::String in two ways, by pointer and by pointer with length, and
// expects both to split alike.
TEST_P (CommandLineNotUtf8SplitTest, EachByteThatIsNotUtf8SplitsAsUPlusFffd)
{
    const auto& split = GetParam();
    juce::StringArray arguments;

    for (const auto* argument : split.arguments)
        arguments.add (juce::String::fromUTF8 (argument));

    const auto& bytes = split.bytes;
    EXPECT_EQ (zarnet_application::CommandLineProcessor::splitArguments (juce::String (juce::CharPointer_UTF8 (bytes.c_str()))), arguments);
    EXPECT_EQ (zarnet_application::CommandLineProcessor::splitArguments (juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size()))),
               arguments);
}

// The replacement character's UTF-8 form, joined into the expected literals.
#define REPLACED "\xef\xbf\xbd"

// Each invalid byte gives its own replacement character: six bytes give six, and a two-byte
// overlong sequence gives two, with the valid text around it kept.
INSTANTIATE_TEST_SUITE_P (
    Lines, CommandLineNotUtf8SplitTest,
    ::testing::Values (CommandLineBytes { "Latin1AtTheEnd", "-x Voil\xe0", { "-x", "Voil" REPLACED } },
                       CommandLineBytes { "ShiftJisAtTheEnd", "\x82\xb3\x82\xad\x82\xe7", { REPLACED REPLACED REPLACED REPLACED REPLACED REPLACED } },
                       CommandLineBytes { "ShiftJisQuoted", "\"\x83\x68\x83\x80 x\" y", { REPLACED "h" REPLACED REPLACED " x", "y" } },
                       CommandLineBytes { "LeadBytesBeforeBlanks", "\xe0 a \xff", { REPLACED, "a", REPLACED } },
                       CommandLineBytes { "OverlongZero", "a\xc0\x80" "bcdefgh", { "a" REPLACED REPLACED "bcdefgh" } }),
    [] (const auto& info) { return std::string (info.param.name); });

using StartupLanguageTest = pelto_app_test::ApplicationLanguageFixture;

// Start-up picks the language from the fixture's parameter, and the typeface and JUCE's translated
// words follow it.
TEST_P (StartupLanguageTest, JuceOwnWordsFollowTheMessageTable)
{
    const auto japanese = GetParam();
    startApplication();

    EXPECT_EQ (CurrentLanguageModel::getInstance()->getLanguage(), japanese ? CurrentLanguageModel::japanese : CurrentLanguageModel::english);
    // The font library must use the same typeface the language model names as its default.
    EXPECT_EQ (CurrentLanguageModel::getInstance()->getDefaultTypefaceName(), ui::FontLibrary::getInstance()->getTypefaceName());

    const std::pair<const char*, const char*> words[] = {
        { "Cut", "カット" }, { "Copy", "コピー" }, { "Paste", "ペースト" }, { "Delete", "クリア" },
        { "Select All", "すべてを選択" }, { "Undo", "元に戻す" }, { "Redo", "やり直す" }, { "OK", "OK" },
        { "Cancel", "キャンセル" }, { "Yes", "はい" }, { "No", "いいえ" },
    };

    for (const auto& [english, translation] : words)
        EXPECT_EQ (juce::translate (english), japanese ? juce::String::fromUTF8 (translation) : juce::String (english)) << english;
}

INSTANTIATE_TEST_SUITE_P (Language, StartupLanguageTest, ::testing::Bool(),
                          [] (const auto& info) { return std::string (info.param ? "Japanese" : "English"); });
}
