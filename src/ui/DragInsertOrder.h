#pragma once

#include <juce_core/juce_core.h>

#include <list>
#include <vector>

namespace ui
{
// The row order after a block of dragged rows is moved into the gap before
// an insert index. Entry i of the new order is the row whose current content
// goes to row i.
class DragInsertOrder
{
public:
    // The order is not copied; it must outlive this object.
    explicit DragInsertOrder (std::list<int>& currentOrder);
    virtual ~DragInsertOrder() = default;

    // The dragged rows must be distinct rows of the current order.
    const std::vector<int>& getNewOrder (int insertIndex, const std::vector<int>& draggedRows);

    // Where the dragged rows stand in the last new order.
    const std::vector<int>& getMovedRowPositions() const;

    // Takes the dragged rows out of the working order; returns the insert
    // index among the rows that remain.
    int removeDraggedRows (std::list<int>& workingOrder, int insertIndex, const std::vector<int>& draggedRows);

private:
    std::list<int>* currentOrder;
    std::vector<int> newOrder;
    std::vector<int> movedRowPositions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragInsertOrder)
};
}
