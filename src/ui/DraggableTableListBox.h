#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
class DraggableTableListBoxListener;

// A table that is also the drop target for drags over itself. While a drag
// hovers it tracks where a move would insert (the gap between rows) and
// where a copy would start (the row under the pointer), scrolls near its top
// and bottom edges, and hands the drop to its listener, which decides what
// the drop does.
class DraggableTableListBox : public juce::TableListBox,
                              public juce::DragAndDropTarget,
                              public juce::Timer
{
public:
    // Neither the model nor the listener is owned.
    DraggableTableListBox (const juce::String& componentName, juce::TableListBoxModel* model,
                           DraggableTableListBoxListener* listener);
    ~DraggableTableListBox() override;

    bool isDragging() const;
    // The gap a move would insert at: 0 above the first row, the row count
    // below the last; -1 when there is none.
    int getInsertIndex() const;
    // The row under the pointer; -1 when there is none.
    int getTargetRow() const;

    // The share of the scrollable height to scroll on every tick for a
    // pointer at that position; negative scrolls up.
    double getAutoScrollSpeed (juce::Point<int> position) const;

    // juce::DragAndDropTarget
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    // juce::Timer
    void timerCallback() override;

private:
    int getInsertIndexAt (juce::Point<int> position) const;
    int getTargetRowAt (juce::Point<int> position) const;
    bool isInsideWidth (int x) const;
    int getRowCount() const;
    int getViewportTop() const;
    void resetDragState();

    DraggableTableListBoxListener* listener;
    bool dragging = false;
    int insertIndex = -1;
    int targetRow = -1;
    double autoScrollSpeed = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DraggableTableListBox)
};
}
