#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// An image button that draws its caption over the image, alike in every state.
class ImageTextButton : public juce::ImageButton
{
public:
    explicit ImageTextButton (const juce::String& componentName);
    ~ImageTextButton() override;

    void setFont (const juce::Font& newFont);
    void setTextColour (juce::Colour newColour);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Font font;
    juce::Colour textColour { 0xFFFFFFFF };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageTextButton)
};
}
