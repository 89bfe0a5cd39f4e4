#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// Decides whether a drag over a draggable table is wanted and takes its drop.
// x and y are in the table's coordinates; the source component is null once
// it no longer exists.
class DraggableTableListBoxListener
{
public:
    virtual ~DraggableTableListBoxListener() = default;

    virtual bool isInterestedInDragSource (const juce::var& description, juce::Component* sourceComponent, int x, int y) = 0;
    virtual void itemDropped (const juce::var& description, juce::Component* sourceComponent, int x, int y) = 0;
};
}
