/*
 * Shows itself once built, as a resizable window with a drawn title bar; closing goes through
 * DebugWindowManager. The destructor detaches the look-and-feel, because that member dies before
 * the base window does.
 */
#include "ui/DebugWindow.h"

#include "ui/DebugMainComponent.h"
#include "ui/DebugWindowManager.h"

namespace zarnet_debug
{
DebugWindow::DebugWindow()
    : juce::DocumentWindow ("Debug Window", juce::Colours::white, juce::DocumentWindow::closeButton, true)
{
    setLookAndFeel (&lookAndFeel);
    setUsingNativeTitleBar (false);
    setContentOwned (new DebugMainComponent(), true);
    setVisible (true);
    setResizable (true, false);
}

DebugWindow::~DebugWindow()
{
    clearContentComponent();
    setLookAndFeel (nullptr);
}

void DebugWindow::closeButtonPressed()
{
    DebugWindowManager::getInstance()->closeDebugWindow();
}
}
