/*
 * Follows its button's top-level component: each parent-hierarchy change moves a key listener onto
 * that component, and Return there clicks the button.
 */
#include "ui/DefaultButtonKey.h"

namespace ui
{
DefaultButtonKey::DefaultButtonKey (juce::Button& buttonToClick)
    : button (buttonToClick)
{
    button.addComponentListener (this);
    // Called once by hand, so a button already inside a window is covered at once.
    componentParentHierarchyChanged (button);
}

DefaultButtonKey::~DefaultButtonKey()
{
    listenTo (nullptr);
    button.removeComponentListener (this);
}

bool DefaultButtonKey::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (! key.isKeyCode (juce::KeyPress::returnKey) || ! button.isShowing() || ! button.isEnabled())
        return false;

    button.triggerClick();
    return true;
}

void DefaultButtonKey::componentParentHierarchyChanged (juce::Component&)
{
    auto* topLevel = button.getTopLevelComponent();
    // A button with no parent is its own top level, and then nothing is listened to.
    listenTo (topLevel != &button ? topLevel : nullptr);
}

void DefaultButtonKey::listenTo (juce::Component* newWindow)
{
    if (newWindow == window.getComponent())
        return;

    if (window != nullptr)
        window->removeKeyListener (this);

    window = newWindow;

    if (window != nullptr)
        window->addKeyListener (this);
}
}
