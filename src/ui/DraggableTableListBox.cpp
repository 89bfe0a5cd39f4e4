/*
 * Tracks a drag hovering over the table. Enter and move record the insert gap, the target row and
 * the scroll speed, then repaint. While dragging, a timer adds the speed to the scroll position
 * every 100 ms. A drop or an exit clears this state; a drop first hands the drag to the listener.
 * Pointer positions become content positions by adding the viewport's scroll offset and
 * subtracting the header and outline.
 */
#include "ui/DraggableTableListBox.h"

#include "ui/DraggableTableListBoxListener.h"

namespace ui
{
namespace
{
constexpr int autoScrollIntervalMs = 100;
// Speed is the square of the pointer's depth into an edge band, divided by this. With half a row
// of 10 pixels, the deepest point gives 100 / 3600, about 0.028 per tick.
constexpr double autoScrollDivisor = 3600.0;
}

DraggableTableListBox::DraggableTableListBox (const juce::String& componentName, juce::TableListBoxModel* model,
                                              DraggableTableListBoxListener* dragListener)
    : juce::TableListBox (componentName, model),
      listener (dragListener)
{
}

DraggableTableListBox::~DraggableTableListBox()
{
    stopTimer();
}

bool DraggableTableListBox::isDragging() const
{
    return dragging;
}

int DraggableTableListBox::getInsertIndex() const
{
    return insertIndex;
}

int DraggableTableListBox::getTargetRow() const
{
    return targetRow;
}

double DraggableTableListBox::getAutoScrollSpeed (juce::Point<int> position) const
{
    const auto y = position.y;
    const auto headerHeight = getHeader().getHeight();
    const auto halfRow = getRowHeight() / 2;
    const auto height = getHeight();

    // Above the header the speed stays at the band's full depth instead of growing further.
    if (y < headerHeight)
        return -static_cast<double> (halfRow) * static_cast<double> (halfRow) / autoScrollDivisor;

    if (y < headerHeight + halfRow)
    {
        const auto d = static_cast<double> (halfRow + headerHeight - y);
        return d * d / -autoScrollDivisor;
    }

    if (y > height - halfRow)
    {
        // The +1 lets the bottom pixel (y = height - 1) reach a depth of exactly halfRow, matching
        // the cap above the header.
        const auto d = static_cast<double> (y - (height - halfRow) + 1);
        return d * d / autoScrollDivisor;
    }

    return 0.0;
}

bool DraggableTableListBox::isInterestedInDragSource (const SourceDetails& details)
{
    return listener->isInterestedInDragSource (details.description, details.sourceComponent.get(),
                                               details.localPosition.x, details.localPosition.y);
}

void DraggableTableListBox::itemDragEnter (const SourceDetails& details)
{
    dragging = true;
    // Ticks only matter while a drag hovers; an idle list must not wake the
    // program.
    startTimer (autoScrollIntervalMs);
    itemDragMove (details);
}

void DraggableTableListBox::itemDragMove (const SourceDetails& details)
{
    autoScrollSpeed = getAutoScrollSpeed (details.localPosition);
    insertIndex = getInsertIndexAt (details.localPosition);
    targetRow = getTargetRowAt (details.localPosition);
    repaint();
}

void DraggableTableListBox::itemDragExit (const SourceDetails&)
{
    resetDragState();
}

void DraggableTableListBox::itemDropped (const SourceDetails& details)
{
    // The listener reads the positions of the last enter or move.
    listener->itemDropped (details.description, details.sourceComponent.get(),
                           details.localPosition.x, details.localPosition.y);
    resetDragState();
}

void DraggableTableListBox::timerCallback()
{
    // The timer keeps ticking while the pointer is outside the edge bands; those ticks do nothing.
    if (! dragging || autoScrollSpeed == 0.0)
        return;

    setVerticalPosition (getVerticalPosition() + autoScrollSpeed);
}

int DraggableTableListBox::getInsertIndexAt (juce::Point<int> position) const
{
    if (! isInsideWidth (position.x))
        return -1;

    const auto rowHeight = getRowHeight();
    const auto contentY = getViewport()->getViewPositionY() + position.y - getViewportTop();
    // Adding half a row rounds to the nearest row boundary. With rows 20 high, content y 29 gives
    // gap 1 and y 31 gives gap 2.
    const auto gap = (rowHeight / 2 + contentY) / rowHeight;

    // Below the last row the gap is clamped to the row count.
    return juce::jlimit (0, getRowCount(), gap);
}

int DraggableTableListBox::getTargetRowAt (juce::Point<int> position) const
{
    if (! isInsideWidth (position.x))
        return -1;

    // Truncation toward zero: less than a row above the rows still gives row 0.
    const auto row = (getViewport()->getViewPositionY() + position.y - getViewportTop()) / getRowHeight();

    // Cast to unsigned, a negative row becomes huge, so one comparison rejects rows both above 0
    // and past the last row.
    return static_cast<unsigned int> (row) < static_cast<unsigned int> (getRowCount()) ? row : -1;
}

bool DraggableTableListBox::isInsideWidth (int x) const
{
    // The same unsigned comparison rejects both negative x and x at or beyond the width.
    return static_cast<unsigned int> (x) < static_cast<unsigned int> (getWidth());
}

int DraggableTableListBox::getRowCount() const
{
    // Without a model the table counts as having no rows.
    if (auto* model = getModel())
        return model->getNumRows();

    return 0;
}

int DraggableTableListBox::getViewportTop() const
{
    return getHeader().getHeight() + getOutlineThickness();
}

void DraggableTableListBox::resetDragState()
{
    dragging = false;
    // Stopping the timer here keeps an idle table from ticking after the drag has left.
    stopTimer();
    autoScrollSpeed = 0.0;
    insertIndex = -1;
    targetRow = -1;
    repaint();
}
}
