/*
 * Stores the current tab's index and name, then tells observers later on the message thread
 * through AsyncUpdater. Several changes before that give one call reading the latest values.
 */
#include "ui/SelectedTabStatus.h"

namespace ui
{
SelectedTabStatus::SelectedTabStatus() = default;

SelectedTabStatus::~SelectedTabStatus()
{
    cancelPendingUpdate();
}

void SelectedTabStatus::setSelectedTab (int newTabIndex, const juce::String& newTabName)
{
    tabIndex = newTabIndex;
    tabName = newTabName;
    triggerAsyncUpdate();
}

void SelectedTabStatus::handleAsyncUpdate()
{
    callListeners ([] (SelectedTabStatusObserver& observer) { observer.selectedTabStatusChanged(); });
}
}
