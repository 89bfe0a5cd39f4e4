/*
 * Builds the preferences editor as a fixed layout, then fills it from the preference store. Each
 * port combo box's item ids index a parallel array of device names, and storePreferences reads the
 * widgets back through those same ids. The font-size slider's position indexes listRowHeights in
 * both directions. buttonClicked sends the manual-port toggle to enabling the combo boxes, OK to
 * storing and applying the font size, and Cancel to restoring the list height. OK and Cancel then
 * close the enclosing DialogWindow with their Result.
 */
#include "ui/PreferencesEditComponent.h"

#include "application/PreferencesDataUpdater.h"
#include "midi/CWQVMidi.h"
#include "platform/MultimediaMidi.h"
#include "preferences/PreferencesData.h"
#include "preferences/ListRowHeights.h"
#include "preferences/PreferencesDataChangeBroadcaster.h"
#include "resources/CWQVResource.h"

namespace
{
// The font-size slider's positions stand for these row heights.
constexpr auto& listHeights = zarnet_preferences::listRowHeights;

// Returns the first index whose row height is at least listHeight, so a stored height that lies
// between two entries rounds up to the larger one. A height above every entry gives the last
// index. The default 0, read when the key is missing, gives the first entry that is not below 0.
int sliderIndexForListHeight (int listHeight)
{
    for (size_t index = 0; index < listHeights.size(); ++index)
        if (listHeights[index] >= listHeight)
            return static_cast<int> (index);

    return static_cast<int> (listHeights.size()) - 1;
}

std::unique_ptr<juce::GroupComponent> makeGroup (const juce::String& captionKey)
{
    auto group = std::make_unique<juce::GroupComponent> (juce::String(), getLocalizedText (captionKey));
    group->setColour (juce::GroupComponent::outlineColourId, juce::Colour (0xFF666666));
    group->setColour (juce::GroupComponent::textColourId, juce::Colour (0xFF999999));
    return group;
}

// The text is not editable, so only a listed device can be chosen. With nothing selected the box
// shows blank, which is what a stored name that matches no device looks like.
std::unique_ptr<juce::ComboBox> makePortComboBox()
{
    auto comboBox = std::make_unique<juce::ComboBox>();
    comboBox->setEditableText (false);
    comboBox->setJustificationType (juce::Justification::centredLeft);
    comboBox->setTextWhenNothingSelected ({});
    comboBox->setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));
    return comboBox;
}

std::unique_ptr<juce::ToggleButton> makeToggle (const juce::String& captionKey)
{
    return std::make_unique<juce::ToggleButton> (getLocalizedText (captionKey));
}

std::unique_ptr<juce::Label> makeLabel (const juce::String& text)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setFont (juce::Font (15.0f, juce::Font::plain));
    label->setJustificationType (juce::Justification::centredLeft);
    label->setEditable (false, false, false);
    return label;
}

// Connecting all four edges makes JUCE draw the button with square corners.
std::unique_ptr<juce::TextButton> makeButton (const juce::String& captionKey)
{
    auto button = std::make_unique<juce::TextButton> (getLocalizedText (captionKey));
    button->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                               | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    button->setColour (juce::TextButton::buttonColourId, juce::Colour (0x49666666));
    button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x69999999));
    button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    button->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    return button;
}

// Lists every device's name and gives each named one a combo item whose id
// is its device index + 1, so that the item, the selection and the name
// stored on OK all mean the same device even when an unnamed device comes
// first. Selects the first named device called storedName, if any.
void fillPortList (juce::ComboBox& comboBox, juce::StringArray& deviceNames, unsigned int deviceCount,
                   juce::String (*nameOfDevice) (int), const juce::String& storedName)
{
    // The list is rebuilt from scratch so that each name's index in deviceNames stays equal to its
    // device index.
    deviceNames.clear();
    auto selectedId = 0;

    for (unsigned int device = 0; device < deviceCount; ++device)
    {
        const auto name = nameOfDevice (static_cast<int> (device));
        // The name is added before the empty check, so an unnamed device still takes up its index
        // and later devices keep theirs.
        deviceNames.add (name);

        if (name.isEmpty())
            continue;

        // ComboBox ids must not be 0, because 0 means no selection, hence the + 1. For example,
        // with device 1 unnamed, device 2 gets id 3 and maps back to deviceNames[2].
        const auto itemId = static_cast<int> (device) + 1;
        comboBox.addItem (name, itemId);

        // If several devices share a name, the first of them is selected.
        if (selectedId == 0 && name == storedName)
            selectedId = itemId;
    }

    // When no device matches, nothing is selected, and OK then stores an empty port name.
    if (selectedId != 0)
        comboBox.setSelectedId (selectedId, juce::sendNotificationAsync);
}

// Turns the selected id back into its device's name, e.g. id 3 gives deviceNames[2]. Id 0, meaning
// no selection, gives an empty string.
juce::String selectedDeviceName (const juce::ComboBox& comboBox, const juce::StringArray& deviceNames)
{
    const auto selectedId = comboBox.getSelectedId();
    return selectedId > 0 ? deviceNames[selectedId - 1] : juce::String();
}
}

// Every child is placed at fixed pixel coordinates inside a 540 by 315 component. resized() is
// empty, so nothing reflows when the size changes.
PreferencesEditComponent::PreferencesEditComponent()
{
    setLookAndFeel (&lookAndFeel);

    midiPortGroup = makeGroup ("PreferencesDialogGroupMidiPort");
    midiPortGroup->setBounds (8, 8, 520, 136);

    manualPortToggle = makeToggle ("PreferencesDialogMidiPortManualSetting");
    manualPortToggle->setBounds (32, 32, 456, 24);

    inputPortLabel = makeLabel (getLocalizedText ("PreferencesDialogMidiInPort"));
    inputPortLabel->setBounds (32, 64, 80, 24);

    inputPortComboBox = makePortComboBox();
    inputPortComboBox->setBounds (120, 64, 376, 24);

    outputPortLabel = makeLabel (getLocalizedText ("PreferencesDialogMidiOutPort"));
    outputPortLabel->setBounds (32, 96, 80, 24);

    outputPortComboBox = makePortComboBox();
    outputPortComboBox->setBounds (120, 96, 376, 24);

    otherGroup = makeGroup ("PreferencesDialogGroupOther");
    otherGroup->setBounds (8, 144, 520, 120);

    autoReceiveToggle = makeToggle ("PreferencesDialogAutoReceive");
    autoReceiveToggle->setBounds (32, 168, 464, 24);

    writeWarningToggle = makeToggle ("PreferencesDialogWarningBeforeWriting");
    writeWarningToggle->setBounds (32, 192, 472, 24);

    fontSizeLabel = makeLabel (getLocalizedText ("PreferencesDialogFontSize"));
    fontSizeLabel->setBounds (48, 224, 160, 24);

    fontSizeSlider = std::make_unique<juce::Slider>();
    fontSizeSlider->setSliderStyle (juce::Slider::LinearHorizontal);
    fontSizeSlider->setRange (0.0, 4.0, 1.0);
    fontSizeSlider->setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
    fontSizeSlider->setColour (juce::Slider::thumbColourId, juce::Colour (0xFF666666));
    fontSizeSlider->setColour (juce::Slider::trackColourId, juce::Colour (0xFF111111));
    fontSizeSlider->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0x7FFFFFFF));
    fontSizeSlider->setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0x40FFFFFF));
    fontSizeSlider->setBounds (216, 224, 184, 24);

    fontSizeValueLabel = makeLabel ({});
    fontSizeValueLabel->setBounds (416, 224, 32, 24);

    okButton = makeButton ("CommonOK");
    okButton->setBounds (328, 278, 94, 24);

    cancelButton = makeButton ("CommonCancel");
    cancelButton->setBounds (432, 278, 94, 24);

    // Each child is given this component's look-and-feel explicitly as it is added.
    for (auto* child : std::initializer_list<juce::Component*> {
             otherGroup.get(), midiPortGroup.get(), inputPortComboBox.get(), outputPortComboBox.get(),
             manualPortToggle.get(), autoReceiveToggle.get(), writeWarningToggle.get(), inputPortLabel.get(),
             outputPortLabel.get(), cancelButton.get(), okButton.get(), fontSizeLabel.get(), fontSizeSlider.get(),
             fontSizeValueLabel.get() })
    {
        addAndMakeVisible (*child);
        child->setLookAndFeel (&lookAndFeel);
    }

    // Listeners are attached before loadPreferences, so the asynchronous notifications it triggers
    // from the slider and the combo boxes reach this component.
    inputPortComboBox->addListener (this);
    outputPortComboBox->addListener (this);

    for (auto* button : std::initializer_list<juce::Button*> { manualPortToggle.get(), autoReceiveToggle.get(),
                                                               writeWarningToggle.get(), cancelButton.get(),
                                                               okButton.get() })
        button->addListener (this);

    fontSizeSlider->addListener (this);

    setSize (540, 315);

    // Runs last, so that every widget it fills already exists.
    loadPreferences();
}

// The children are released and the look-and-feel pointer is cleared in the body. The lookAndFeel
// member is destroyed only after this body runs, so by then no component still refers to it.
PreferencesEditComponent::~PreferencesEditComponent()
{
    otherGroup.reset();
    midiPortGroup.reset();
    inputPortComboBox.reset();
    outputPortComboBox.reset();
    manualPortToggle.reset();
    autoReceiveToggle.reset();
    writeWarningToggle.reset();
    inputPortLabel.reset();
    outputPortLabel.reset();
    cancelButton.reset();
    okButton.reset();
    fontSizeLabel.reset();
    fontSizeSlider.reset();
    fontSizeValueLabel.reset();
    setLookAndFeel (nullptr);
}

void PreferencesEditComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF333333));
}

void PreferencesEditComponent::resized()
{
}

// The selection is read only when OK stores it, so a change needs no handling here.
void PreferencesEditComponent::comboBoxChanged (juce::ComboBox*)
{
}

// OK stores the widgets, applies the list font size, then closes with confirmed, which makes
// showPreferencesDialog save the file and rescan the ports. Cancel writes back the height found at
// load and broadcasts it before closing with cancelled.
void PreferencesEditComponent::buttonClicked (juce::Button* button)
{
    if (button == manualPortToggle.get())
    {
        updatePortListsEnablement();
    }
    else if (button == okButton.get())
    {
        storePreferences();
        zarnet_preferences::PreferencesDataUpdater().applyListFontSize();
        closeDialog (confirmed);
    }
    else if (button == cancelButton.get())
    {
        restoreListHeight();
        closeDialog (cancelled);
    }
}

// Shows the 1-based position: slider value 0 shows "1" and value 4 shows "5".
void PreferencesEditComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider == fontSizeSlider.get())
        fontSizeValueLabel->setText (juce::String (static_cast<int> (slider->getValue()) + 1),
                                     juce::dontSendNotification);
}

void PreferencesEditComponent::loadPreferences()
{
    const auto* preferences = zarnet_preferences::PreferencesData::getInstance();

    // Kept so that Cancel can write back exactly this value.
    initialListHeight = preferences->getInt ("ListHeight", 0);

    // The store keeps auto-scan while the toggle shows manual mode, so the value is inverted. The
    // default auto-scan true leaves the toggle off.
    manualPortToggle->setToggleState (! preferences->getBool ("MidiPortAutoScan", true), juce::dontSendNotification);
    autoReceiveToggle->setToggleState (preferences->getBool ("AutoReceive", true), juce::dontSendNotification);
    writeWarningToggle->setToggleState (preferences->getBool ("WarnBeforeWriting", true), juce::dontSendNotification);

    const auto sliderIndex = sliderIndexForListHeight (initialListHeight);
    // The notification is asynchronous, so the label is also set directly and is right before the
    // callback arrives.
    fontSizeSlider->setValue (sliderIndex, juce::sendNotificationAsync);
    fontSizeValueLabel->setText (juce::String (sliderIndex + 1), juce::dontSendNotification);

    // setToggleState above sent no notification, so buttonClicked never ran and the enablement has
    // to be set here.
    updatePortListsEnablement();

    // Both lists are filled even while disabled, so switching to manual mode shows the stored
    // ports already selected.
    fillPortList (*inputPortComboBox, inputDeviceNames, platform::midiInGetNumDevs(),
                  &CWQVMidi::GetMidiInDeviceName, preferences->getString ("MidiInPort", {}));
    fillPortList (*outputPortComboBox, outputDeviceNames, platform::midiOutGetNumDevs(),
                  &CWQVMidi::GetMidiOutDeviceName, preferences->getString ("MidiOutPort", {}));
}

void PreferencesEditComponent::storePreferences()
{
    auto* preferences = zarnet_preferences::PreferencesData::getInstance();

    preferences->setBool ("WarnBeforeWriting", writeWarningToggle->getToggleState());
    preferences->setBool ("AutoReceive", autoReceiveToggle->getToggleState());
    // Stored inverted, mirroring loadPreferences: the toggle being on means auto-scan is false.
    preferences->setBool ("MidiPortAutoScan", ! manualPortToggle->getToggleState());
    preferences->setString ("MidiInPort", selectedDeviceName (*inputPortComboBox, inputDeviceNames));
    preferences->setString ("MidiOutPort", selectedDeviceName (*outputPortComboBox, outputDeviceNames));
    // The slider's range 0 to 4 in steps of 1 yields the whole-number index used here into
    // listHeights.
    preferences->setInt ("ListHeight", listHeights[static_cast<size_t> (fontSizeSlider->getValue())]);
}

void PreferencesEditComponent::restoreListHeight()
{
    zarnet_preferences::PreferencesData::getInstance()->setInt ("ListHeight", initialListHeight);
    // Tells the broadcaster's listeners that the preferences changed, so they see the height
    // restored above.
    application::PreferencesDataChangeBroadcaster::getInstance()->sendChangeNotification();
}

// The port boxes can be used only in manual mode.
void PreferencesEditComponent::updatePortListsEnablement()
{
    const auto manual = manualPortToggle->getToggleState();
    inputPortComboBox->setEnabled (manual);
    outputPortComboBox->setEnabled (manual);
}

// Hands the result to the DialogWindow's modal loop, which showModalDialog returns. Outside a
// DialogWindow nothing happens.
void PreferencesEditComponent::closeDialog (int result)
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}
