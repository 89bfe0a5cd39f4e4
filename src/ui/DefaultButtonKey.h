#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// Return pressed in a dialog's window clicks the dialog's default button, as
// in JUCE's own alert windows. It listens on the window, which holds the
// keyboard focus while the dialog runs modally; a focused child that uses
// Return itself (a focused button clicks itself) keeps it.
class DefaultButtonKey : private juce::KeyListener,
                         private juce::ComponentListener
{
public:
    // The button must outlive this object; Return clicks it only while it
    // is showing and enabled.
    explicit DefaultButtonKey (juce::Button& button);
    ~DefaultButtonKey() override;

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void listenTo (juce::Component* newWindow);

    juce::Button& button;
    juce::Component::SafePointer<juce::Component> window;

    JUCE_DECLARE_NON_COPYABLE (DefaultButtonKey)
};
}
