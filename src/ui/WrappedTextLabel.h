#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// A label for a dialog's text that always shows all of it at its font:
// lines break at spaces, or between characters where a line has none (as in
// Japanese), and are never squeezed or cut short as JUCE's fitted text
// draws them. Its owner makes it as tall as getTextHeight says.
class WrappedTextLabel : public juce::Label
{
public:
    explicit WrappedTextLabel (const juce::String& componentName = {}, const juce::String& text = {});

    // The text laid out in the label's width, as it is drawn.
    juce::GlyphArrangement getLayout() const;
    // The height the label needs to show all of its text.
    int getTextHeight() const;

    void paint (juce::Graphics&) override;

private:
    juce::Rectangle<int> getTextArea() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WrappedTextLabel)
};
}
