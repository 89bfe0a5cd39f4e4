#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace ui
{
// Which row receives which dragged row when a block of rows is copied onto
// a target row: the rows are laid down one after another from the target on,
// and the block moves up where it would run past the last row.
class DragCopyTarget
{
public:
    explicit DragCopyTarget (int rowCount);
    virtual ~DragCopyTarget() = default;

    // Needs a target row of 0 or more and no more dragged rows than rows.
    const std::map<int, int>& getDestinationToSource (int targetRow, const std::vector<int>& draggedRows);

private:
    int rowCount;
    std::map<int, int> destinationToSource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragCopyTarget)
};
}
