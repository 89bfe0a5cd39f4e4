/*
 * Draws a Label's text itself as a justified GlyphArrangement in the area inside the border. It
 * measures that same layout for getTextHeight, so the height it reports matches what paint draws.
 */
#include "ui/WrappedTextLabel.h"

#include <cmath>

namespace ui
{
WrappedTextLabel::WrappedTextLabel (const juce::String& componentName, const juce::String& text)
    : juce::Label (componentName, text)
{
}

juce::Rectangle<int> WrappedTextLabel::getTextArea() const
{
    return getBorderSize().subtractedFrom (getLocalBounds());
}

juce::GlyphArrangement WrappedTextLabel::getLayout() const
{
    const auto area = getTextArea();
    const auto font = getFont();
    juce::GlyphArrangement layout;
    // The y given is the first baseline, so adding the ascent puts the top of the first line at
    // the text area's top.
    layout.addJustifiedText (font, getText(), static_cast<float> (area.getX()),
                             static_cast<float> (area.getY()) + font.getAscent(),
                             static_cast<float> (area.getWidth()), getJustificationType());
    return layout;
}

int WrappedTextLabel::getTextHeight() const
{
    const auto border = getBorderSize();
    const auto lines = getLayout().getBoundingBox (0, -1, true);
    const auto textBottom = std::ceil (lines.getBottom());

    // Glyphs ending at 41.2, with a text area top of 3 and a 3+3 border, give ceil 42, minus 3 is
    // 39, plus 6 is 45. Empty text is floored to just the border.
    return juce::jmax (0, static_cast<int> (textBottom) - getTextArea().getY()) + border.getTopAndBottom();
}

void WrappedTextLabel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));

    // While the label is being edited its editor shows the text, so only the background is drawn.
    if (isBeingEdited())
        return;

    g.setColour (findColour (textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    getLayout().draw (g);
}
}
