#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/DefaultLookAndFeel.h"

#include <memory>

// The disclaimer before a send. OK stores whether it is to be shown next
// time and ends the enclosing dialog window with 1; Cancel ends it with 0.
class WriteUserDataWarningComponent : public juce::Component,
                                      public juce::Button::Listener
{
public:
    WriteUserDataWarningComponent();
    ~WriteUserDataWarningComponent() override;

    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;

private:
    zarnet_ui::DefaultLookAndFeel lookAndFeel;
    std::unique_ptr<juce::Label> label;
    std::unique_ptr<juce::TextButton> okButton;
    std::unique_ptr<juce::TextButton> cancelButton;
    std::unique_ptr<juce::ToggleButton> dontWarningToggle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WriteUserDataWarningComponent)
};

// True when the send may go on: the disclaimer is switched off, or the user
// pressed OK. False, showing nothing, while another modal dialog is up.
bool confirmWriteUserData();
