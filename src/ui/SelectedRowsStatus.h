#pragma once

#include <juce_events/juce_events.h>

#include "data/ListenerHolder.h"
#include "data/Singleton.h"

#include <vector>

namespace ui
{
// The selected rows of one bank's list, in the order the list reports them.
// Starts with row 0, as the list selects its first row when it is built.
template <class Status, class Observer, void (Observer::*changed)()>
class SelectedRowsStatus : public ListenerHolder<Observer>,
                           public Singleton<Status>,
                           public juce::AsyncUpdater,
                           public juce::DeletedAtShutdown
{
public:
    ~SelectedRowsStatus() override { cancelPendingUpdate(); }

    void setSelectedRows (const std::vector<int>& newRows)
    {
        rows = newRows;
        triggerAsyncUpdate();
    }

    int getNumSelectedRows() const { return static_cast<int> (rows.size()); }

    // A position outside 0 .. getNumSelectedRows() - 1 is a caller's fault.
    int getSelectedRow (int position) const { return rows.at (static_cast<size_t> (position)); }

    void handleAsyncUpdate() override
    {
        this->callListeners ([] (Observer& observer) { (observer.*changed)(); });
    }

protected:
    SelectedRowsStatus() = default;

private:
    std::vector<int> rows { 0 };

    JUCE_DECLARE_NON_COPYABLE (SelectedRowsStatus)
};
}
