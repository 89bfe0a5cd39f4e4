/*
 * Creates on demand at most one tooltip window, with no parent and a 700 ms delay. It is destroyed
 * on request or together with the manager.
 */
#include "ui/TooltipWindowManager.h"

namespace zarnet_ui
{
TooltipWindowManager::TooltipWindowManager() = default;

TooltipWindowManager::~TooltipWindowManager() = default;

void TooltipWindowManager::createTooltipWindow()
{
    if (tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, 700);
}

void TooltipWindowManager::deleteTooltipWindow()
{
    tooltipWindow.reset();
}
}
