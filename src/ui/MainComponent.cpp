/*
 * Builds the main window's content: a header bar across the top and, below it, a tabbed component
 * holding the four unit panes, whose tab buttons are drawn with this component's own
 * look-and-feel. Every resize of this component or of its parent lays both children out again. As
 * a command target it handles no command itself and passes every one on to the menu manager's menu
 * commands. It accepts no external file drags.
 */
#include "ui/MainComponent.h"

#include "application/ApplicationMenuManager.h"
#include "ui/CustomTabbedComponent.h"
#include "ui/HeaderComponent.h"
#include "ui/UserDelFXPaneComponent.h"
#include "ui/UserModFXPaneComponent.h"
#include "ui/UserOscPaneComponent.h"
#include "ui/UserRevFXPaneComponent.h"

#include <iterator>

namespace
{
// Height of the header in pixels; the tabs start at this y.
constexpr int headerHeight = 85;
const juce::Colour tabColour { 0xFF222222 };
// Indexed in step with the panes array in the constructor, so it needs at least as many captions
// as there are panes.
const char* const tabCaptions[] = { "USER OSCILLATORS", "USER MODULATION FX", "USER DELAY FX", "USER REVERB FX" };
}

MainComponent::MainComponent()
{
    // The header is built on the menu manager's command manager.
    header = std::make_unique<HeaderComponent> (zarnet_menu::ApplicationMenuManager::getInstance()->getCommandManager());
    addAndMakeVisible (*header);

    tabs = std::make_unique<ui::CustomTabbedComponent> (juce::TabbedButtonBar::TabsAtTop);
    addAndMakeVisible (*tabs);
    tabs->setTabBarDepth (30);

    // In the order of the unit tabs; the tabbed component owns them.
    std::unique_ptr<UserUnitPane> panes[] = { std::make_unique<UserOscPaneComponent>(),
                                              std::make_unique<UserModFXPaneComponent>(),
                                              std::make_unique<UserDelFXPaneComponent>(),
                                              std::make_unique<UserRevFXPaneComponent>() };

    // release hands each pane to the tabbed component, which deletes it when the tab goes because
    // the last argument is true.
    for (size_t index = 0; index < std::size (panes); ++index)
        tabs->addTab (tabCaptions[index], tabColour, panes[index].release(), true);

    tabs->setCurrentTabIndex (0);

    // Runs after every addTab, because the tab buttons exist only once their tabs have been added.
    for (int index = 0; index < tabs->getNumTabs(); ++index)
        tabs->getTabbedButtonBar().getTabButton (index)->setLookAndFeel (&lookAndFeel);

    setSize (720, 590);
}

MainComponent::~MainComponent()
{
    // Header first, then tabs; both go here, before the look-and-feel member that the tab buttons
    // point at is destroyed.
    header.reset();
    tabs.reset();
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x80262626));
}

void MainComponent::resized()
{
    layOut();
}

// Also lays out when the parent changes size, not only when this component is resized.
void MainComponent::parentSizeChanged()
{
    layOut();
}

void MainComponent::layOut()
{
    header->setBounds (0, 0, getWidth(), headerHeight);

    // As tall as this component: the pages end their lists above its bottom
    // edge themselves.
    tabs->setBounds (0, headerHeight, getWidth(), getHeight());
}

juce::TabbedComponent* MainComponent::getTabbedComponent() const
{
    return tabs.get();
}

// Any command this target does not handle is passed on to the menu manager's menu commands.
juce::ApplicationCommandTarget* MainComponent::getNextCommandTarget()
{
    return &zarnet_menu::ApplicationMenuManager::getInstance()->getMenuCommands();
}

// Registers no commands, so perform below is never asked to handle one of its own.
void MainComponent::getAllCommands (juce::Array<juce::CommandID>&)
{
}

void MainComponent::getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&)
{
}

bool MainComponent::perform (const InvocationInfo&)
{
    return false;
}

// Returning false means filesDropped is never called for drags over this component itself.
bool MainComponent::isInterestedInFileDrag (const juce::StringArray&)
{
    return false;
}

void MainComponent::filesDropped (const juce::StringArray&, int, int)
{
}
