/*
 * Builds the row order after a move. The dragged rows are stripped from a copy of the current
 * order. The new order then takes the kept rows above the gap, then the dragged rows in the order
 * given, then the remaining kept rows, and records where each dragged row landed.
 */
#include "ui/DragInsertOrder.h"

#include <algorithm>
#include <iterator>

namespace ui
{
DragInsertOrder::DragInsertOrder (std::list<int>& order)
    : currentOrder (&order)
{
}

const std::vector<int>& DragInsertOrder::getNewOrder (int insertIndex, const std::vector<int>& draggedRows)
{
    newOrder.clear();
    movedRowPositions.clear();

    // Works on a copy, so the caller's order is left as it was.
    std::list<int> working (*currentOrder);
    const auto keptAbove = removeDraggedRows (working, insertIndex, draggedRows);

    auto rest = working.begin();
    for (int i = 0; i < keptAbove && rest != working.end(); ++i, ++rest)
        newOrder.push_back (*rest);

    for (const auto row : draggedRows)
    {
        movedRowPositions.push_back (static_cast<int> (newOrder.size()));
        newOrder.push_back (row);
    }

    newOrder.insert (newOrder.end(), rest, working.end());
    return newOrder;
}

const std::vector<int>& DragInsertOrder::getMovedRowPositions() const
{
    return movedRowPositions;
}

int DragInsertOrder::removeDraggedRows (std::list<int>& workingOrder, int insertIndex, const std::vector<int>& draggedRows)
{
    std::list<int> toRemove (draggedRows.begin(), draggedRows.end());
    auto keptAbove = insertIndex;
    auto kept = 0;

    for (auto it = workingOrder.begin(); it != workingOrder.end();)
    {
        const auto found = std::find (toRemove.begin(), toRemove.end(), *it);

        if (found == toRemove.end())
        {
            ++kept;
            ++it;
            continue;
        }

        // Erasing the match lets each dragged value remove at most one entry of the order.
        toRemove.erase (found);
        it = workingOrder.erase (it);

        // Every row kept so far stood above this one; if fewer of them than
        // the gap needs, the removed row stood above the gap too.
        if (kept < keptAbove)
            --keptAbove;
    }

    // Order 0 to 4, insert index 3, dragged {1, 4}: removing 1 with one row kept lowers the index
    // to 2; removing 4 with three kept does not. The new order is 0, 2, 1, 4, 3, with the moved
    // rows at 2 and 3.
    return keptAbove;
}
}
