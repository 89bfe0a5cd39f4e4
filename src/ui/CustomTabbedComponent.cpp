/*
 * A juce::TabbedComponent that passes each change of the current tab, index and name, on to the
 * SelectedTabStatus singleton.
 */
#include "ui/CustomTabbedComponent.h"

#include "ui/SelectedTabStatus.h"

namespace ui
{
CustomTabbedComponent::CustomTabbedComponent (juce::TabbedButtonBar::Orientation orientation)
    : juce::TabbedComponent (orientation)
{
}

CustomTabbedComponent::~CustomTabbedComponent() = default;

void CustomTabbedComponent::currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName)
{
    SelectedTabStatus::getInstance()->setSelectedTab (newCurrentTabIndex, newCurrentTabName);
}
}
