#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The page of a unit tab whose list the window does not show yet: an empty
// area of the page colour.
class EmptyPageComponent : public juce::Component
{
public:
    EmptyPageComponent();
    ~EmptyPageComponent() override;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmptyPageComponent)
};
