#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/DefaultLookAndFeel.h"

#include <memory>

// The content of the preferences dialog: the MIDI port mode and names, the
// automatic receive, the write warning and the list font size. It reads the
// preferences when built and writes them only on OK; Cancel puts back the
// list height it found.
class PreferencesEditComponent : public juce::Component,
                                 public juce::ComboBox::Listener,
                                 public juce::Button::Listener,
                                 public juce::Slider::Listener
{
public:
    // Modal results of the enclosing dialog window.
    enum Result
    {
        cancelled = 0,
        confirmed = 1
    };

    PreferencesEditComponent();
    ~PreferencesEditComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;

private:
    void loadPreferences();
    void storePreferences();
    void restoreListHeight();
    void updatePortListsEnablement();
    void closeDialog (int result);

    zarnet_ui::DefaultLookAndFeel lookAndFeel;
    // Every device's name by device index, empty where it could not be read.
    juce::StringArray inputDeviceNames;
    juce::StringArray outputDeviceNames;
    int initialListHeight = 0;

    std::unique_ptr<juce::GroupComponent> otherGroup;
    std::unique_ptr<juce::GroupComponent> midiPortGroup;
    std::unique_ptr<juce::ComboBox> inputPortComboBox;
    std::unique_ptr<juce::ComboBox> outputPortComboBox;
    std::unique_ptr<juce::ToggleButton> manualPortToggle;
    std::unique_ptr<juce::ToggleButton> autoReceiveToggle;
    std::unique_ptr<juce::ToggleButton> writeWarningToggle;
    std::unique_ptr<juce::Label> inputPortLabel;
    std::unique_ptr<juce::Label> outputPortLabel;
    std::unique_ptr<juce::TextButton> cancelButton;
    std::unique_ptr<juce::TextButton> okButton;
    std::unique_ptr<juce::Label> fontSizeLabel;
    std::unique_ptr<juce::Slider> fontSizeSlider;
    std::unique_ptr<juce::Label> fontSizeValueLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesEditComponent)
};
