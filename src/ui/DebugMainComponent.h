#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The debug window's content: a blank white area.
class DebugMainComponent : public juce::Component
{
public:
    DebugMainComponent();
    ~DebugMainComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DebugMainComponent)
};
