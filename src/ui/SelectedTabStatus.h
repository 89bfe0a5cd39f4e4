#pragma once

#include <juce_events/juce_events.h>

#include "data/ListenerHolder.h"
#include "data/Singleton.h"
#include "ui/SelectedTabStatusObserver.h"

namespace ui
{
// Which unit tab of the main window is current. Written by the tab
// component, read by the "Clear" command.
class SelectedTabStatus : public ListenerHolder<SelectedTabStatusObserver>,
                          public Singleton<SelectedTabStatus>,
                          public juce::AsyncUpdater,
                          public juce::DeletedAtShutdown
{
public:
    SelectedTabStatus();
    ~SelectedTabStatus() override;

    void setSelectedTab (int newTabIndex, const juce::String& newTabName);

    int getSelectedTabIndex() const { return tabIndex; }
    const juce::String& getSelectedTabName() const { return tabName; }

    void handleAsyncUpdate() override;

private:
    int tabIndex = 0;
    juce::String tabName;

    JUCE_DECLARE_NON_COPYABLE (SelectedTabStatus)
};
}
