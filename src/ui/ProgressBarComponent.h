/*
 * Declares a juce::Slider subclass that replaces its press, drag, release, double-click and wheel
 * handlers, the routes by which a Slider changes its value from the mouse. Its value is set from
 * code through Slider's own setters.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// A slider that only shows a value: the mouse cannot move it.
class ProgressBarComponent : public juce::Slider
{
public:
    explicit ProgressBarComponent (const juce::String& componentName);
    ~ProgressBarComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressBarComponent)
};
}
