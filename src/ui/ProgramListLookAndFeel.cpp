/*
 * Draws the slot lists' scroll bars and table header backgrounds on a near-black fill. A scroll
 * bar is built from a rounded slot, a flat track fill, a shadow gradient over the slot, and a
 * thumb in the background colour. The thumb gets a highlight clipped to its far half and a thin
 * dark outline.
 */
#include "ui/ProgramListLookAndFeel.h"

namespace zarnet_ui
{
namespace
{
const juce::Colour listBackgroundColour { 0xFF111111 };
}

ProgramListLookAndFeel::ProgramListLookAndFeel() = default;

ProgramListLookAndFeel::~ProgramListLookAndFeel() = default;

void ProgramListLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar,
                                            int x, int y, int width, int height,
                                            bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                            bool, bool)
{
    // JUCE's classic rounded scroll bar, in the list's colours.
    g.fillAll (listBackgroundColour);

    juce::Path slotPath, thumbPath;

    // The slot is indented 1 px only when both sides exceed 15 px, and the thumb 1 px more. For
    // width 12, slotIndent is 0 and thumbIndent is 1, giving a thumb 10 px wide with corner radius
    // 5.
    const auto slotIndent = juce::jmin (width, height) > 15 ? 1.0f : 0.0f;
    const auto slotIndentx2 = slotIndent * 2.0f;
    const auto thumbIndent = slotIndent + 1.0f;
    const auto thumbIndentx2 = thumbIndent * 2.0f;

    float gx1 = 0.0f, gy1 = 0.0f, gx2 = 0.0f, gy2 = 0.0f;

    if (isScrollbarVertical)
    {
        slotPath.addRoundedRectangle ((float) x + slotIndent, (float) y + slotIndent,
                                      (float) width - slotIndentx2, (float) height - slotIndentx2,
                                      ((float) width - slotIndentx2) * 0.5f);

        // A thumbSize of 0 leaves thumbPath empty, so the thumb fills and the outline below draw
        // nothing.
        if (thumbSize > 0)
            thumbPath.addRoundedRectangle ((float) x + thumbIndent, (float) thumbStartPosition + thumbIndent,
                                           (float) width - thumbIndentx2, (float) thumbSize - thumbIndentx2,
                                           ((float) width - thumbIndentx2) * 0.5f);
        // The first gradient spans 70% of the bar's thickness; with the same colour at both ends
        // it paints the track flat.
        gx1 = (float) x;
        gx2 = (float) x + (float) width * 0.7f;
    }
    else
    {
        slotPath.addRoundedRectangle ((float) x + slotIndent, (float) y + slotIndent,
                                      (float) width - slotIndentx2, (float) height - slotIndentx2,
                                      ((float) height - slotIndentx2) * 0.5f);

        if (thumbSize > 0)
            thumbPath.addRoundedRectangle ((float) thumbStartPosition + thumbIndent, (float) y + thumbIndent,
                                           (float) thumbSize - thumbIndentx2, (float) height - thumbIndentx2,
                                           ((float) height - thumbIndentx2) * 0.5f);
        gy1 = (float) y;
        gy2 = (float) y + (float) height * 0.7f;
    }

    const auto thumbColour = listBackgroundColour;
    // A track colour set on the scroll bar or on this look-and-feel wins. Otherwise the background
    // is overlaid with faint white.
    const auto trackColour = scrollbar.isColourSpecified (juce::ScrollBar::trackColourId)
                                     || isColourSpecified (juce::ScrollBar::trackColourId)
                                 ? scrollbar.findColour (juce::ScrollBar::trackColourId)
                                 : thumbColour.overlaidWith (juce::Colour (0x22FFFFFF));

    g.setGradientFill (juce::ColourGradient (trackColour, gx1, gy1, trackColour, gx2, gy2, false));
    g.fillPath (slotPath);

    // The shadow gradient is moved to the outer 40% of the thickness, from 60% out to the edge.
    if (isScrollbarVertical)
    {
        gx1 = (float) x + (float) width * 0.6f;
        gx2 = (float) x + (float) width;
    }
    else
    {
        gy1 = (float) y + (float) height * 0.6f;
        gy2 = (float) y + (float) height;
    }

    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, gx1, gy1,
                                             juce::Colour (0x19000000), gx2, gy2, false));
    g.fillPath (slotPath);

    g.setColour (thumbColour);
    g.fillPath (thumbPath);

    // The highlight reuses the shadow's span, fading from a faint dark tint to transparent.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x10000000), gx1, gy1,
                                             juce::Colours::transparentBlack, gx2, gy2, false));
    {
        // The clip keeps the highlight on the far half of the thumb. The saved state lifts the
        // clip again before the outline is stroked over the whole thumb.
        juce::Graphics::ScopedSaveState state (g);

        if (isScrollbarVertical)
            g.reduceClipRegion (x + width / 2, y, width, height);
        else
            g.reduceClipRegion (x, y + height / 2, width, height);

        g.fillPath (thumbPath);
    }

    g.setColour (juce::Colour (0x4C000000));
    g.strokePath (thumbPath, juce::PathStrokeType (0.4f));
}

void ProgramListLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent&)
{
    g.fillAll (listBackgroundColour);
}
}
