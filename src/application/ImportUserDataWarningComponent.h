#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/DefaultLookAndFeel.h"

#include <memory>

// The content of the warning before importing a unit built for another
// device: the warning text, "Continue", "Cancel" and a toggle that turns the
// warning off. "Continue" stores the toggle and ends the enclosing dialog
// with 1, "Cancel" ends it with 0.
class ImportUserDataWarningComponent : public juce::Component,
                                       public juce::Button::Listener
{
public:
    ImportUserDataWarningComponent();
    ~ImportUserDataWarningComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void buttonClicked (juce::Button*) override;

private:
    zarnet_ui::DefaultLookAndFeel lookAndFeel;
    std::unique_ptr<juce::Label> warningLabel;
    std::unique_ptr<juce::TextButton> okButton;
    std::unique_ptr<juce::TextButton> cancelButton;
    std::unique_ptr<juce::ToggleButton> dontWarnToggle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImportUserDataWarningComponent)
};

// Asks before importing a unit built for another device, unless the user
// turned the warning off; true means the import goes on. False, showing
// nothing, while another modal dialog is up.
bool confirmImportForOtherPlatform();
