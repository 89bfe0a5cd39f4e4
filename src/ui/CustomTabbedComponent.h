#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// The main window's unit tabs; tells ui::SelectedTabStatus whenever the
// current tab changes, by a click or from code.
class CustomTabbedComponent : public juce::TabbedComponent
{
public:
    explicit CustomTabbedComponent (juce::TabbedButtonBar::Orientation orientation);
    ~CustomTabbedComponent() override;

    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomTabbedComponent)
};
}
