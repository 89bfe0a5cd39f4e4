#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace midi
{
// A window on the desktop without title-bar buttons: only its content can
// end it.
class DialogWithNoCloseButton : public juce::DocumentWindow
{
public:
    DialogWithNoCloseButton (const juce::String& title, juce::Colour backgroundColour);
    ~DialogWithNoCloseButton() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogWithNoCloseButton)
};
}
