/*
 * Gives an image button a caption. The base class paints the image, then the text is drawn centred
 * over it in the button's own font and colour, the same in every state.
 */
#include "ui/ImageTextButton.h"

#include "ui/FontLibrary.h"

namespace ui
{
ImageTextButton::ImageTextButton (const juce::String& componentName)
    : juce::ImageButton (componentName),
      font (FontLibrary::getInstance()->getFont ("ImageTextButton"))
{
}

ImageTextButton::~ImageTextButton() = default;

void ImageTextButton::setFont (const juce::Font& newFont)
{
    font = newFont;
    repaint();
}

void ImageTextButton::setTextColour (juce::Colour newColour)
{
    textColour = newColour;
    repaint();
}

void ImageTextButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    juce::ImageButton::paintButton (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setFont (font);
    g.setColour (textColour);
    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1);
}
}
