#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "data/Singleton.h"

#include <memory>

namespace zarnet_ui
{
// Owns the program's one tooltip window, which lives as long as the main
// window.
class TooltipWindowManager : public Singleton<TooltipWindowManager>,
                             public juce::DeletedAtShutdown
{
public:
    TooltipWindowManager();
    ~TooltipWindowManager() override;

    void createTooltipWindow();
    void deleteTooltipWindow();

    juce::TooltipWindow* getTooltipWindow() const { return tooltipWindow.get(); }

private:
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE (TooltipWindowManager)
};
}
