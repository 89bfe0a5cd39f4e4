/*
 * Fills its whole area with one solid colour; it is opaque, so nothing behind it needs painting.
 */
#include "ui/EmptyPageComponent.h"

EmptyPageComponent::EmptyPageComponent()
{
    setOpaque (true);
}

EmptyPageComponent::~EmptyPageComponent() = default;

void EmptyPageComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF111111));
}
