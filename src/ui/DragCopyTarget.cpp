/*
 * Maps each destination row of a block copy to its dragged source row, moving the block up so that
 * it stays inside the rows.
 */
#include "ui/DragCopyTarget.h"

#include <algorithm>

namespace ui
{
DragCopyTarget::DragCopyTarget (int numRows)
    : rowCount (numRows)
{
}

const std::map<int, int>& DragCopyTarget::getDestinationToSource (int targetRow, const std::vector<int>& draggedRows)
{
    destinationToSource.clear();

    const auto count = static_cast<int> (draggedRows.size());
    // With 10 rows and 3 dragged rows, target 9 gives start min(9, 7) = 7, so the destinations are
    // 7, 8 and 9.
    const auto start = std::min (targetRow, rowCount - count);

    for (int i = 0; i < count; ++i)
        destinationToSource[start + i] = draggedRows[static_cast<size_t> (i)];

    return destinationToSource;
}
}
