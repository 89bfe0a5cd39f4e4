/*
 * Fills a 600 by 400 area with white; it has no children to lay out.
 */
#include "ui/DebugMainComponent.h"

DebugMainComponent::DebugMainComponent()
{
    setSize (600, 400);
}

DebugMainComponent::~DebugMainComponent() = default;

void DebugMainComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

void DebugMainComponent::resized()
{
}
