#pragma once

#include <map>
#include <vector>

namespace ui
{
// Receives what the user did in a slot list: the selection changed, rows
// were moved by a drag, rows were copied by a drag with Ctrl held.
class UserListControllerInterface
{
public:
    virtual ~UserListControllerInterface() = default;

    virtual void selectionChanged (const std::vector<int>& selectedRows) = 0;
    virtual void selectionUpdated() = 0;
    virtual void contentUpdated() = 0;

    // Entry i of newOrder is the row whose current content goes to row i.
    virtual void reorderSlots (const std::vector<int>& newOrder, int dropRow) = 0;
    virtual void copySlots (const std::map<int, int>& destinationToSource, int dropRow) = 0;
};
}
