/*
 * Tests the preferences editor component and the launcher that shows it as a modal dialog. The
 * tests cover the layout of its children, how stored values load into the toggles, slider and port
 * lists, what OK stores, saves and applies, and what Cancel, the close button and Escape leave
 * unchanged. Each fixture gives the preferences a folder of its own, ties the device manager's
 * scan wait to the test clock and registers the named fonts and a counting observer. Its
 * destructor drains messages and deletes the singletons, so every test builds them fresh.
 * PreferencesView finds children as a user would, and runDialog plays the user's actions inside
 * the dialog's modal loop.
 */
#include <gtest/gtest.h>

#include "application/PreferencesDataUpdater.h"
#include "gui_support/GuiTestSupport.h"
#include "midi/MidiDeviceManager.h"
#include "platform/MultimediaMidi.h"
#include "platform/VirtualMidiInputPort.h"
#include "platform/VirtualMidiOutputPort.h"
#include "preferences/PreferencesData.h"
#include "preferences/PreferencesDataChangeBroadcaster.h"
#include "resources/CWQVResource.h"
#include "support/MessageLoop.h"
#include "support/ScanClock.h"
#include "support/TestFolder.h"
#include "ui/CurrentLanguageModel.h"
#include "ui/FontLibrary.h"
#include "ui/ModalDialogState.h"
#include "ui/PreferencesDialog.h"
#include "ui/PreferencesEditComponent.h"

#include <functional>
#include <optional>
#include <stdexcept>

namespace
{
using zarnet_preferences::PreferencesData;

// The dialog's children, told apart as a user tells them: by caption, or by
// place where they have none.
class PreferencesView
{
public:
    // Holds only a reference, so the view must not outlive the content it searches.
    explicit PreferencesView (juce::Component& contentToUse) : content (contentToUse) {}

    juce::ToggleButton& toggle (const juce::String& key) const
    {
        // Compares against the localized caption, so the lookup follows the current language; the
        // first toggle with that text wins, and find throws when there is none.
        return find<juce::ToggleButton> ([&] (auto& b) { return b.getButtonText() == getLocalizedText (key); });
    }

    juce::ToggleButton& manualPorts() const { return toggle ("PreferencesDialogMidiPortManualSetting"); }
    juce::ToggleButton& autoReceive() const { return toggle ("PreferencesDialogAutoReceive"); }
    juce::ToggleButton& writeWarning() const { return toggle ("PreferencesDialogWarningBeforeWriting"); }

    // The port boxes have no caption, so they are told apart by their row: y 64 is the input row
    // and y 96 the output row, matching the In and Out labels in the table below.
    juce::ComboBox& inputPorts() const { return find<juce::ComboBox> ([] (auto& c) { return c.getY() == 64; }); }
    juce::ComboBox& outputPorts() const { return find<juce::ComboBox> ([] (auto& c) { return c.getY() == 96; }); }

    // The content has a single slider, so the first one found is taken.
    juce::Slider& fontSize() const { return find<juce::Slider> ([] (auto&) { return true; }); }
    // The value label is the only label at x 416, just right of the slider, which ends at 216 +
    // 184 = 400.
    juce::Label& fontSizeValue() const { return find<juce::Label> ([] (auto& l) { return l.getX() == 416; }); }

    juce::TextButton& button (const juce::String& key) const
    {
        // Unlike find, a missing button throws with the key in its message, which names the button
        // that was not found.
        auto* button = pelto_gui_test::findTextButton (content, getLocalizedText (key));

        if (button == nullptr)
            throw std::logic_error ("no button " + key.toStdString());

        return *button;
    }

    // The child of that caption: a group box, button or label.
    juce::Component* findCaptioned (const juce::String& caption) const
    {
        // Only direct children are searched, and the first one whose caption equals the given text
        // is returned.
        for (auto* child : content.getChildren())
        {
            juce::String text;

            if (auto* group = dynamic_cast<juce::GroupComponent*> (child))
                text = group->getText();
            else if (auto* button = dynamic_cast<juce::Button*> (child))
                text = button->getButtonText();
            else if (auto* label = dynamic_cast<juce::Label*> (child))
                text = label->getText();

            if (text == caption)
                return child;
        }

        return nullptr;
    }

    // Picks a port by its name, as a user does in the drop-down list.
    static void choose (juce::ComboBox& ports, const juce::String& name)
    {
        for (int index = 0; index < ports.getNumItems(); ++index)
            if (ports.getItemText (index) == name)
            {
                // A synchronous notification makes the box's listeners run before this returns, as
                // a user's pick would; an item must match the name exactly, or a logic_error is
                // thrown.
                ports.setSelectedItemIndex (index, juce::sendNotificationSync);
                return;
            }

        throw std::logic_error ("no port " + name.toStdString());
    }

private:
    template <typename Child, typename Predicate>
    Child& find (Predicate matches) const
    {
        // Returns the first direct child, in child order, that is of the given type and matches;
        // the exception surfaces in GoogleTest as a failed test.
        for (auto* child : content.getChildren())
            if (auto* typed = dynamic_cast<Child*> (child))
                if (matches (*typed))
                    return *typed;

        throw std::logic_error ("child not found");
    }

    juce::Component& content;
};

class CountingPreferencesObserver : public application::PreferencesDataChangeBroadcasterObserver
{
public:
    // Tests reset the count after their own set-up, so only broadcasts caused by the code under
    // test are counted.
    void preferencesDataChanged() override { ++changes; }
    int changes = 0;
};

// A preferences folder of its own, the list fonts as start-up registers
// them, and a device manager whose port scan runs on the test clock.
class PreferencesDialogTest : public ::testing::Test
{
protected:
    PreferencesDialogTest()
    {
        // The folder and scan wait are set before anything in the test creates the preferences or
        // device-manager singletons.
        PreferencesData::setUserApplicationDataDirectory (folder.getFile());
        midi::MidiDeviceManager::setScannerReplyWait (clock.replyWait());
        zarnet_application::CurrentLanguageModel::registerNamedFonts();
        application::PreferencesDataChangeBroadcaster::getInstance()->addListener (&observer);
    }

    ~PreferencesDialogTest() override
    {
        // Messages still pending are delivered while the observer is registered and alive, then it
        // is removed.
        pelto_test::dispatchPendingMessages();
        application::PreferencesDataChangeBroadcaster::getInstance()->removeListener (&observer);

        // Deleting a null pointer does nothing, so singletons a test never created are skipped.
        delete midi::MidiDeviceManager::getInstanceWithoutCreating();
        delete application::PreferencesDataChangeBroadcaster::getInstanceWithoutCreating();
        delete PreferencesData::getInstanceWithoutCreating();
        delete ui::FontLibrary::getInstanceWithoutCreating();

        // These settings are cleared only after the instances that read them are gone.
        midi::MidiDeviceManager::setScannerReplyWait ({});
        PreferencesData::setUserApplicationDataDirectory ({});
    }

    static PreferencesData& preferences() { return *PreferencesData::getInstance(); }

    // The value a key has in the preferences file; nothing when the file or
    // the key is missing.
    static std::optional<juce::String> valueInFile (const juce::String& key)
    {
        // Each key is a child element of the file's root, with its value in the Value attribute; a
        // missing or unparsable file gives a null root.
        const auto root = juce::parseXML (PreferencesData::getPreferencesFile());

        if (root == nullptr)
            return std::nullopt;

        if (const auto* entry = root->getChildByName (key))
            return entry->getStringAttribute ("Value");

        return std::nullopt;
    }

    static float listFontHeight (const juce::String& name)
    {
        return ui::FontLibrary::getInstance()->getFont (name).getHeight();
    }

    static void click (juce::Button& button)
    {
        // JUCE's triggerClick posts the click as a message, so the dispatch is needed before its
        // effects can be checked.
        button.triggerClick();
        pelto_test::dispatchPendingMessages();
    }

    // Runs the launcher; the action plays the user once the dialog is up.
    static bool runDialog (std::function<void (juce::DialogWindow&, const PreferencesView&)> action)
    {
        // The handler is set before the launcher is called, because the launcher runs the modal
        // loop and returns only after the dialog is dismissed, which each action does itself.
        pelto_gui_test::whenDialogShows ([action] (juce::DialogWindow& window)
        {
            action (window, PreferencesView (*window.getContentComponent()));
        });

        // The result is the launcher's answer, which is true when a dialog was shown and false for
        // a second launch made while one is already up.
        return showPreferencesDialog();
    }

    pelto_test::TestFolder folder { "preferences-dialog" };
    pelto_test::ScanClock clock;
    CountingPreferencesObserver observer;
};

// Layout ----------------------------------------------------------------------

struct CaptionCase
{
    const char* name;
    const char* key;
    juce::Rectangle<int> bounds;
};

// Expected bounds are in the content's own coordinates, and the captions are looked up from these
// keys when each case runs.
const CaptionCase captionCases[] = {
    { "MidiPortGroup",    "PreferencesDialogGroupMidiPort",          { 8, 8, 520, 136 } },
    { "ManualPortToggle", "PreferencesDialogMidiPortManualSetting",  { 32, 32, 456, 24 } },
    { "InputLabel",       "PreferencesDialogMidiInPort",             { 32, 64, 80, 24 } },
    { "OutputLabel",      "PreferencesDialogMidiOutPort",            { 32, 96, 80, 24 } },
    { "OtherGroup",       "PreferencesDialogGroupOther",             { 8, 144, 520, 120 } },
    { "AutoReceiveToggle", "PreferencesDialogAutoReceive",           { 32, 168, 464, 24 } },
    { "WarningToggle",    "PreferencesDialogWarningBeforeWriting",   { 32, 192, 472, 24 } },
    { "FontSizeLabel",    "PreferencesDialogFontSize",               { 48, 224, 160, 24 } },
    { "OkButton",         "CommonOK",                                { 328, 278, 94, 24 } },
    { "CancelButton",     "CommonCancel",                            { 432, 278, 94, 24 } },
};

void PrintTo (const CaptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreferencesLayoutTest : public PreferencesDialogTest,
                              public ::testing::WithParamInterface<CaptionCase>
{
};

TEST_P (PreferencesLayoutTest, CaptionedChildStandsInItsPlace)
{
    const auto& c = GetParam();
    PreferencesEditComponent content;

    auto* child = PreferencesView (content).findCaptioned (getLocalizedText (c.key));
    // ASSERT stops the case before a null child would be dereferenced.
    ASSERT_NE (child, nullptr);
    EXPECT_EQ (child->getBounds(), c.bounds);
    EXPECT_TRUE (child->isVisible());
}

INSTANTIATE_TEST_SUITE_P (Children, PreferencesLayoutTest, ::testing::ValuesIn (captionCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PreferencesDialogTest, UncaptionedChildrenStandInTheirPlaces)
{
    PreferencesEditComponent content;
    const PreferencesView view (content);

    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 540, 315));
    EXPECT_EQ (view.inputPorts().getBounds(), juce::Rectangle<int> (120, 64, 376, 24));
    EXPECT_EQ (view.outputPorts().getBounds(), juce::Rectangle<int> (120, 96, 376, 24));
    EXPECT_EQ (view.fontSize().getBounds(), juce::Rectangle<int> (216, 224, 184, 24));
    EXPECT_EQ (view.fontSizeValue().getBounds(), juce::Rectangle<int> (416, 224, 32, 24));

    for (auto* ports : { &view.inputPorts(), &view.outputPorts() })
    {
        EXPECT_FALSE (ports->isTextEditable());
        EXPECT_EQ (ports->getTextWhenNothingSelected(), juce::String());
    }

    auto& slider = view.fontSize();
    // Five positions, 0 to 4, that the value label shows as 1 to 5.
    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 4.0);
    EXPECT_EQ (slider.getInterval(), 1.0);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
}

// Loading ---------------------------------------------------------------------

struct ToggleCase
{
    const char* name;
    std::optional<bool> storedAutoScan;
    std::optional<bool> storedAutoReceive;
    std::optional<bool> storedWarning;
    bool manualPorts;
    bool autoReceive;
    bool writeWarning;
};

// The manual toggle is the inverse of MidiPortAutoScan; an absent key leaves automatic scanning on
// and the other two toggles on.
const ToggleCase toggleCases[] = {
    { "NothingStoredMeansScanReceiveAndWarn", {},    {},    {},    false, true,  true },
    { "ScanWithoutReceiveOrWarning",          true,  false, false, false, false, false },
    { "ManualPortsOnly",                      false, true,  true,  true,  true,  true },
    { "ManualPortsAndNoWarning",              false, false, true,  true,  false, true },
};

void PrintTo (const ToggleCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreferencesToggleTest : public PreferencesDialogTest,
                              public ::testing::WithParamInterface<ToggleCase>
{
};

TEST_P (PreferencesToggleTest, TogglesShowTheStoredValuesAndThePortListsFollowTheManualToggle)
{
    const auto& c = GetParam();

    // Only the keys a case gives are written, so an empty optional tests the default for a missing
    // key.
    if (c.storedAutoScan)
        preferences().setBool ("MidiPortAutoScan", *c.storedAutoScan);
    if (c.storedAutoReceive)
        preferences().setBool ("AutoReceive", *c.storedAutoReceive);
    if (c.storedWarning)
        preferences().setBool ("WarnBeforeWriting", *c.storedWarning);

    PreferencesEditComponent content;
    const PreferencesView view (content);

    EXPECT_EQ (view.manualPorts().getToggleState(), c.manualPorts);
    EXPECT_EQ (view.autoReceive().getToggleState(), c.autoReceive);
    EXPECT_EQ (view.writeWarning().getToggleState(), c.writeWarning);
    EXPECT_EQ (view.inputPorts().isEnabled(), c.manualPorts);
    EXPECT_EQ (view.outputPorts().isEnabled(), c.manualPorts);

    // After the click is dispatched, both lists take the opposite enabled state.
    click (view.manualPorts());

    EXPECT_EQ (view.inputPorts().isEnabled(), ! c.manualPorts);
    EXPECT_EQ (view.outputPorts().isEnabled(), ! c.manualPorts);
}

INSTANTIATE_TEST_SUITE_P (Stored, PreferencesToggleTest, ::testing::ValuesIn (toggleCases),
                          [] (const auto& info) { return std::string (info.param.name); });

struct ListHeightCase
{
    const char* name;
    std::optional<int> storedListHeight;
    int sliderIndex;
    int listHeightOnOk;
};

// The slider shows the smallest of 20, 25, 30, 35 and 40 not below the stored height, at index
// (height − 20) / 5, and OK stores 20 + 5 × index. For example, 21 becomes 25 at index 1; anything
// up to 20, negatives included, gives index 0; anything past 40 gives index 4.
const ListHeightCase listHeightCases[] = {
    { "NothingStored",  {},   0, 20 },
    { "Negative",       -5,   0, 20 },
    { "Twenty",         20,   0, 20 },
    { "TwentyOne",      21,   1, 25 },
    { "TwentyTwo",      22,   1, 25 },
    { "Thirty",         30,   2, 30 },
    { "ThirtyFive",     35,   3, 35 },
    { "ThirtySix",      36,   4, 40 },
    { "Forty",          40,   4, 40 },
    { "FarAboveForty",  1000, 4, 40 },
};

void PrintTo (const ListHeightCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreferencesListHeightTest : public PreferencesDialogTest,
                                  public ::testing::WithParamInterface<ListHeightCase>
{
};

TEST_P (PreferencesListHeightTest, SliderShowsTheSmallestHeightNotBelowTheStoredOneAndOkStoresIt)
{
    const auto& c = GetParam();

    if (c.storedListHeight)
        preferences().setInt ("ListHeight", *c.storedListHeight);

    PreferencesEditComponent content;
    const PreferencesView view (content);
    // Messages are drained so anything posted while the component was built has run before the
    // slider is read.
    pelto_test::dispatchPendingMessages();

    EXPECT_EQ (view.fontSize().getValue(), c.sliderIndex);
    EXPECT_EQ (view.fontSizeValue().getText(), juce::String (c.sliderIndex + 1));

    click (view.button ("CommonOK"));

    // The default of -1 tells a missing key apart from a stored height.
    EXPECT_EQ (preferences().getInt ("ListHeight", -1), c.listHeightOnOk);
}

INSTANTIATE_TEST_SUITE_P (Stored, PreferencesListHeightTest, ::testing::ValuesIn (listHeightCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PreferencesDialogTest, MovingTheSliderChangesOnlyTheValueLabel)
{
    preferences().setInt ("ListHeight", 25);
    PreferencesEditComponent content;
    const PreferencesView view (content);
    pelto_test::dispatchPendingMessages();
    const auto fontHeight = listFontHeight ("ListName");
    observer.changes = 0;

    // Index 4 stands for a height of 40, but nothing is stored or applied before OK.
    view.fontSize().setValue (4, juce::sendNotificationSync);
    pelto_test::dispatchPendingMessages();

    EXPECT_EQ (view.fontSizeValue().getText(), "5");
    EXPECT_EQ (preferences().getInt ("ListHeight", -1), 25);
    EXPECT_EQ (listFontHeight ("ListName"), fontHeight);
    EXPECT_EQ (observer.changes, 0) << "the lists keep their row height";
}

TEST_F (PreferencesDialogTest, TheOtherTogglesChangeNothingBeforeOk)
{
    preferences().setBool ("AutoReceive", true);
    preferences().setBool ("WarnBeforeWriting", true);
    PreferencesEditComponent content;
    const PreferencesView view (content);

    click (view.autoReceive());
    click (view.writeWarning());

    // The toggle itself has flipped while the stored values have not.
    EXPECT_FALSE (view.autoReceive().getToggleState());
    EXPECT_TRUE (preferences().getBool ("AutoReceive", false));
    EXPECT_TRUE (preferences().getBool ("WarnBeforeWriting", false));
}

// Port lists ------------------------------------------------------------------

// Named ports after the system's own, so that a port's device index is the
// system port count plus its place here.
class PreferencesPortListTest : public PreferencesDialogTest
{
protected:
    // A device's index is the system count plus its place here, and its item id is one more. With
    // 3 system inputs, In A is device 3 with id 4.
    int inputIdOf (int place) const { return systemInputs + place + 1; }
    int outputIdOf (int place) const { return systemOutputs + place + 1; }

    // Members are built in declaration order, so the system counts are read before the virtual
    // ports exist and do not include them.
    const int systemInputs = static_cast<int> (platform::midiInGetNumDevs());
    const int systemOutputs = static_cast<int> (platform::midiOutGetNumDevs());
    platform::VirtualMidiInputPort inA { "In A" };
    platform::VirtualMidiInputPort inB { "In B" };
    platform::VirtualMidiOutputPort outA { "Out A" };
    platform::VirtualMidiOutputPort outB { "Out B" };
};

TEST_F (PreferencesPortListTest, TheStoredPortsAreSelectedAndEachItemIdIsItsDeviceIndexPlusOne)
{
    preferences().setString ("MidiInPort", "In B");
    preferences().setString ("MidiOutPort", "Out A");

    PreferencesEditComponent content;
    const PreferencesView view (content);

    auto& inputs = view.inputPorts();
    ASSERT_EQ (inputs.getNumItems(), systemInputs + 2);
    // Index systemInputs holds the first virtual port, right after the system's own.
    EXPECT_EQ (inputs.getItemId (systemInputs), inputIdOf (0));
    EXPECT_EQ (inputs.getItemText (systemInputs), "In A");
    EXPECT_EQ (inputs.getSelectedId(), inputIdOf (1));
    EXPECT_EQ (inputs.getText(), "In B");

    EXPECT_EQ (view.outputPorts().getSelectedId(), outputIdOf (0));
    EXPECT_EQ (view.outputPorts().getText(), "Out A");
}

TEST_F (PreferencesPortListTest, AStoredPortThatIsGoneSelectsNothingAndOkStoresAnEmptyName)
{
    // With manual ports, OK stores what the lists show instead of keeping the stored names, as it
    // does with the scan on.
    preferences().setBool ("MidiPortAutoScan", false);
    preferences().setString ("MidiInPort", "Unplugged In");
    preferences().setString ("MidiOutPort", "Unplugged Out");

    PreferencesEditComponent content;
    const PreferencesView view (content);

    for (auto* ports : { &view.inputPorts(), &view.outputPorts() })
    {
        EXPECT_EQ (ports->getSelectedId(), 0);
        EXPECT_EQ (ports->getText(), juce::String());
    }

    click (view.button ("CommonOK"));

    EXPECT_EQ (preferences().getString ("MidiInPort", "absent"), juce::String());
    EXPECT_EQ (preferences().getString ("MidiOutPort", "absent"), juce::String());
}

TEST_F (PreferencesPortListTest, PortNamesMatchOnlyWithTheSameCase)
{
    preferences().setString ("MidiInPort", "in b");

    PreferencesEditComponent content;

    // "In B" exists but not "in b", and no item is selected.
    EXPECT_EQ (PreferencesView (content).inputPorts().getSelectedId(), 0);
}

// A device whose name cannot be read comes before the named ones: it gets no
// item, and the named devices keep their own names through loading and OK.
class PreferencesUnnamedPortTest : public PreferencesDialogTest
{
protected:
    const int systemInputs = static_cast<int> (platform::midiInGetNumDevs());
    const int systemOutputs = static_cast<int> (platform::midiOutGetNumDevs());
    // Declared first, the unnamed ports take the device indices just after the system's.
    platform::VirtualMidiInputPort unnamedIn { "" };
    platform::VirtualMidiInputPort inA { "In A" };
    platform::VirtualMidiInputPort inB { "In B" };
    platform::VirtualMidiOutputPort unnamedOut { "" };
    platform::VirtualMidiOutputPort outA { "Out A" };
};

TEST_F (PreferencesUnnamedPortTest, TheStoredPortIsSelectedAndStoredAgainByItsOwnName)
{
    preferences().setString ("MidiInPort", "In A");
    preferences().setString ("MidiOutPort", "Out A");

    PreferencesEditComponent content;
    const PreferencesView view (content);

    EXPECT_EQ (view.inputPorts().getNumItems(), systemInputs + 2) << "no item for the unnamed device";
    EXPECT_EQ (view.inputPorts().getText(), "In A");
    // Ids still follow device indices, skipping the unnamed one: that device is systemInputs, so
    // In A is systemInputs + 1 with id systemInputs + 2.
    EXPECT_EQ (view.inputPorts().getSelectedId(), systemInputs + 2);
    EXPECT_EQ (view.outputPorts().getText(), "Out A");

    click (view.button ("CommonOK"));

    EXPECT_EQ (preferences().getString ("MidiInPort", {}), "In A");
    EXPECT_EQ (preferences().getString ("MidiOutPort", {}), "Out A");
}

TEST_F (PreferencesUnnamedPortTest, APortChosenAfterTheUnnamedOneIsStoredByItsName)
{
    PreferencesEditComponent content;
    const PreferencesView view (content);

    PreferencesView::choose (view.inputPorts(), "In B");
    click (view.button ("CommonOK"));

    EXPECT_EQ (preferences().getString ("MidiInPort", {}), "In B");
}

TEST_F (PreferencesUnnamedPortTest, AnEmptyStoredNameSelectsNothing)
{
    preferences().setString ("MidiInPort", {});
    preferences().setString ("MidiOutPort", {});

    PreferencesEditComponent content;
    const PreferencesView view (content);

    EXPECT_EQ (view.inputPorts().getSelectedId(), 0);
    EXPECT_EQ (view.outputPorts().getSelectedId(), 0);
}

TEST_F (PreferencesDialogTest, WithoutDevicesTheListsOfferNoChoicesAndOkStoresEmptyNames)
{
    // With ports of its own the machine's lists would not be empty, so the case cannot be checked
    // there.
    if (platform::midiInGetNumDevs() != 0 || platform::midiOutGetNumDevs() != 0)
        GTEST_SKIP() << "this machine has MIDI ports of its own";

    preferences().setString ("MidiInPort", "In A");
    preferences().setString ("MidiOutPort", "Out A");

    PreferencesEditComponent content;
    const PreferencesView view (content);

    for (auto* ports : { &view.inputPorts(), &view.outputPorts() })
    {
        EXPECT_EQ (ports->getNumItems(), 0);
        // With no items, the box shows this placeholder text instead of a choice.
        EXPECT_EQ (ports->getTextWhenNoChoicesAvailable(), "(no choices)");
    }

    click (view.button ("CommonOK"));

    EXPECT_EQ (preferences().getString ("MidiInPort", "absent"), juce::String());
    EXPECT_EQ (preferences().getString ("MidiOutPort", "absent"), juce::String());
}

// The launcher ----------------------------------------------------------------

class CountingManagerListener : public midi::MidiDeviceManagerListener
{
public:
    void midiDeviceScanFinished() override { ++finished; }
    int finished = 0;
};

class PreferencesLauncherTest : public PreferencesPortListTest
{
protected:
    PreferencesLauncherTest()
    {
        // The listener stays registered for the whole test, so a scan finished at any point is
        // counted.
        manager().addListener (&scanListener);
    }

    ~PreferencesLauncherTest() override
    {
        manager().removeListener (&scanListener);
    }

    static midi::MidiDeviceManager& manager() { return *midi::MidiDeviceManager::getInstance(); }

    // As start-up leaves them: a scan, the first ports named, a row height of 20.
    void storeStartupPreferences()
    {
        preferences().setBool ("MidiPortAutoScan", true);
        preferences().setString ("MidiInPort", "In A");
        preferences().setString ("MidiOutPort", "Out A");
        preferences().setBool ("AutoReceive", true);
        preferences().setBool ("WarnBeforeWriting", true);
        preferences().setInt ("ListHeight", 20);
        // Applies the 20-pixel row height to the list fonts, giving the 12-point height checked
        // later; the counter is then zeroed so only the dialog's changes count.
        zarnet_preferences::PreferencesDataUpdater().applyListFontSize();
        pelto_test::dispatchPendingMessages();
        observer.changes = 0;
    }

    CountingManagerListener scanListener;
};

TEST_F (PreferencesLauncherTest, OkStoresAllSixKeysSavesThemAndAppliesThem)
{
    storeStartupPreferences();
    // The set-up changed only the in-memory data; OK is what writes the file.
    ASSERT_FALSE (PreferencesData::getPreferencesFile().exists());

    const auto shown = runDialog ([] (juce::DialogWindow&, const PreferencesView& view)
    {
        pelto_gui_test::clickOn (view.manualPorts());
        PreferencesView::choose (view.inputPorts(), "In B");
        PreferencesView::choose (view.outputPorts(), "Out B");
        pelto_gui_test::clickOn (view.autoReceive());
        // Index 4 means a row height of 40, which gives the 24-point fonts checked below.
        view.fontSize().setValue (4, juce::sendNotificationSync);
        pelto_gui_test::clickOn (view.button ("CommonOK"));
    });
    pelto_test::dispatchPendingMessages();

    EXPECT_TRUE (shown);
    EXPECT_FALSE (ui::ModalDialogState::getInstance()->isModalDialogShowing());

    // Booleans are held as "0" and "1". The scan is off because the manual toggle was turned on,
    // and the warning was left untouched.
    const std::pair<const char*, const char*> expected[] = {
        { "MidiPortAutoScan", "0" }, { "MidiInPort", "In B" }, { "MidiOutPort", "Out B" },
        { "AutoReceive", "0" }, { "WarnBeforeWriting", "1" }, { "ListHeight", "40" },
    };

    for (const auto& [key, value] : expected)
    {
        EXPECT_EQ (preferences().getString (key, "absent"), value) << key;
        EXPECT_EQ (valueInFile (key).value_or ("absent"), value) << key << " in the file";
    }

    for (const auto* font : { "ListNumber", "ListName", "ListCategory" })
        EXPECT_EQ (listFontHeight (font), 24.0f) << font;

    EXPECT_GE (observer.changes, 1) << "the panes re-read the row height";
    // A device index is its item id minus one; In B and Out B sit at place 1.
    EXPECT_EQ (manager().getInputPortIndex(), inputIdOf (1) - 1) << "the port names reach the device manager";
    EXPECT_EQ (manager().getOutputPortIndex(), outputIdOf (1) - 1);
}

TEST_F (PreferencesLauncherTest, OkWithTheScanOnKeepsTheDisabledListsPortsAndStartsAScan)
{
    storeStartupPreferences();

    EXPECT_TRUE (runDialog ([] (juce::DialogWindow&, const PreferencesView& view)
    {
        // With the scan on, the lists start disabled, and OK keeps the stored port names rather
        // than reading them from the lists.
        EXPECT_FALSE (view.inputPorts().isEnabled());
        pelto_gui_test::clickOn (view.button ("CommonOK"));
    }));

    // Messages are pumped until the listener has heard a scan finish.
    EXPECT_TRUE (pelto_test::pumpMessagesUntil ([this] { return scanListener.finished > 0; }))
        << "OK in automatic mode starts a port scan";
    EXPECT_TRUE (preferences().getBool ("MidiPortAutoScan", false));
    EXPECT_EQ (preferences().getString ("MidiInPort", {}), "In A");
    EXPECT_EQ (preferences().getString ("MidiOutPort", {}), "Out A");
}

enum class Dismissal { cancelButton, closeButton, escapeKey };

struct DismissalCase
{
    const char* name;
    Dismissal dismissal;
    int listHeightAfter;      // 20 when the dialog opened, 35 set while it is up
    int notifications;
};

// Only Cancel writes back the height found when the dialog opened, replacing the 35 and causing
// one notification; the close button and Escape leave the 35 and notify no one.
const DismissalCase dismissalCases[] = {
    { "CancelPutsBackTheListHeightFoundOnOpening", Dismissal::cancelButton, 20, 1 },
    { "CloseButtonLeavesTheListHeightAlone",       Dismissal::closeButton,  35, 0 },
    { "EscapeLeavesTheListHeightAlone",            Dismissal::escapeKey,    35, 0 },
};

void PrintTo (const DismissalCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreferencesDismissalTest : public PreferencesLauncherTest,
                                 public ::testing::WithParamInterface<DismissalCase>
{
};

TEST_P (PreferencesDismissalTest, StoresNothingElseWritesNoFileAndHandsNothingOver)
{
    const auto& c = GetParam();
    storeStartupPreferences();

    const auto shown = runDialog ([&c] (juce::DialogWindow& window, const PreferencesView& view)
    {
        pelto_gui_test::clickOn (view.manualPorts());
        PreferencesView::choose (view.inputPorts(), "In B");
        pelto_gui_test::clickOn (view.writeWarning());
        view.fontSize().setValue (3, juce::sendNotificationSync);
        // Changes the stored height behind the dialog, so each case shows whether its dismissal
        // writes the opening value back.
        PreferencesData::getInstance()->setInt ("ListHeight", 35);

        switch (c.dismissal)
        {
            case Dismissal::cancelButton: pelto_gui_test::clickOn (view.button ("CommonCancel")); break;
            case Dismissal::closeButton:  window.getCloseButton()->triggerClick(); break;
            case Dismissal::escapeKey:
                // Escape is sent through the window's peer as a key press, the path a real key
                // takes.
                window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
                break;
        }
    });
    pelto_test::dispatchPendingMessages();

    EXPECT_TRUE (shown);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_FALSE (ui::ModalDialogState::getInstance()->isModalDialogShowing());

    EXPECT_EQ (preferences().getInt ("ListHeight", -1), c.listHeightAfter);
    EXPECT_EQ (observer.changes, c.notifications);
    // 12 is the font height set for 20-pixel rows at start-up; neither the slider nor the direct
    // write of 35 re-applied the fonts.
    EXPECT_EQ (listFontHeight ("ListName"), 12.0f) << "the list fonts keep the height of 20-pixel rows";

    EXPECT_TRUE (preferences().getBool ("MidiPortAutoScan", false));
    EXPECT_EQ (preferences().getString ("MidiInPort", {}), "In A");
    EXPECT_TRUE (preferences().getBool ("WarnBeforeWriting", false));
    EXPECT_FALSE (PreferencesData::getPreferencesFile().exists()) << "the file is not written";

    // An index of -1 means no port has been chosen, since no scan has finished.
    EXPECT_EQ (manager().getInputPortIndex(), -1) << "the manager still waits for a scan";
    EXPECT_EQ (scanListener.finished, 0);
}

INSTANTIATE_TEST_SUITE_P (Dismissals, PreferencesDismissalTest, ::testing::ValuesIn (dismissalCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PreferencesDialogTest, ASecondLaunchWhileTheDialogIsUpShowsNothing)
{
    std::optional<bool> secondLaunch;
    auto windowsDuringSecondLaunch = -1;
    auto windowsBefore = -1;

    const auto shown = runDialog ([&] (juce::DialogWindow&, const PreferencesView& view)
    {
        windowsBefore = juce::TopLevelWindow::getNumTopLevelWindows();
        // Made from inside the first dialog's modal loop, so the flag is already up and this
        // launch returns false without adding a window.
        secondLaunch = showPreferencesDialog();
        windowsDuringSecondLaunch = juce::TopLevelWindow::getNumTopLevelWindows();
        // Cancel closes the first dialog so the outer runDialog can return.
        pelto_gui_test::clickOn (view.button ("CommonCancel"));
    });

    EXPECT_TRUE (shown);
    ASSERT_TRUE (secondLaunch.has_value());
    EXPECT_FALSE (*secondLaunch);
    EXPECT_EQ (windowsDuringSecondLaunch, windowsBefore);
    EXPECT_FALSE (ui::ModalDialogState::getInstance()->isModalDialogShowing());
}

TEST_F (PreferencesDialogTest, TheDialogIsTitledCentredAndNotResizable)
{
    juce::String title;
    auto resizable = true;
    auto nativeTitleBar = true;
    juce::Point<int> centre;

    EXPECT_TRUE (runDialog ([&] (juce::DialogWindow& window, const PreferencesView& view)
    {
        title = window.getName();
        resizable = window.isResizable();
        nativeTitleBar = window.isUsingNativeTitleBar();
        centre = window.getBounds().getCentre();
        pelto_gui_test::clickOn (view.button ("CommonCancel"));
    }));

    EXPECT_EQ (title, getLocalizedText ("PreferencesDialogTitle"));
    EXPECT_FALSE (resizable);
    EXPECT_FALSE (nativeTitleBar);

    // Compared with the primary display's user area, with one pixel allowed because an odd size
    // cannot be centred exactly.
    const auto screenCentre = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getCentre();
    EXPECT_LE (centre.getDistanceFrom (screenCentre), 1) << "centred on the screen";
}
}
