#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/DefaultLookAndFeel.h"
#include "ui/WrappedTextLabel.h"

#include <memory>

// A warning the user can switch off: the text, a button to go on, Cancel,
// and the toggle "do not show this next time". Going on stores the toggle
// under the preference key (true means warn again) and ends the enclosing
// dialog with 1; Cancel ends it with 0 and stores nothing.
class OptOutWarningComponent : public juce::Component,
                               public juce::Button::Listener
{
public:
    struct Texts
    {
        juce::String message;
        juce::String proceedButton;
        juce::String dontWarnToggle;
    };

    enum class ButtonEdges { rounded, connected };

    OptOutWarningComponent (const juce::String& preferenceKey, const Texts& texts, ButtonEdges edges);
    ~OptOutWarningComponent() override;

    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;

private:
    const juce::String preferenceKey;
    zarnet_ui::DefaultLookAndFeel lookAndFeel;
    std::unique_ptr<ui::WrappedTextLabel> label;
    std::unique_ptr<juce::TextButton> okButton;
    std::unique_ptr<juce::TextButton> cancelButton;
    std::unique_ptr<juce::ToggleButton> dontWarnToggle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OptOutWarningComponent)
};

// True when the warning is switched off under the preference key, or when the
// user goes on in the dialog titled title that shows the content. False,
// showing nothing, while another modal dialog is up.
bool confirmWithOptOutWarning (const juce::String& preferenceKey, const juce::String& title,
                               const std::function<std::unique_ptr<OptOutWarningComponent>()>& makeContent);
