#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

namespace pelto_gui_test
{
// Loads the message table in Japanese or English; true when the loaded table
// is in that language. The table is chosen once per process, so this holds
// only when nothing has loaded it yet (ctest runs every test in a process of
// its own). A process that runs several tests always loads English, which
// the tests that do not ask for a language expect.
bool useMessageTableLanguage (bool japanese);

// Runs the action inside the nested modal loop once a dialog window is up and
// holds the keyboard focus; a test failure when none comes up within seconds.
void whenDialogShows (std::function<void (juce::DialogWindow&)> action);

// The visible text button of that caption anywhere inside the component.
juce::TextButton* findTextButton (juce::Component& parent, const juce::String& caption);

// The child of that component name and type, or null.
template <class ComponentType>
ComponentType* findNamedChild (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return dynamic_cast<ComponentType*> (child);

    return nullptr;
}

// A mouse click at a point of the component, delivered through its window's
// peer.
void clickAt (juce::Component& component, juce::Point<int> localPosition);

// A mouse click in the middle of the component.
void clickOn (juce::Component& component);

// Whether the font draws every character of the text with a glyph of its own
// rather than the box JUCE draws for a missing one.
bool hasGlyphsFor (const juce::Font& font, const juce::String& text);

// Writes the image as PNG into the test output folder; returns the file.
juce::File writeSnapshot (const juce::Image& image, const juce::String& fileName);

// Runs this test program's tests that match the filter again in a child
// process on an X server of its own with a window manager, with the
// variable set (those tests skip themselves without it). A test failure
// unless the child ends within the bound with that many tests passed.
void runOnAPrivateDesktop (const std::string& testFilter, const char* childVariable, int expectedTests,
                           int boundMilliseconds);

// Counts the dialog windows that come up while it lives and closes each
// with 0, so that code that is to ask nothing cannot hang a test.
class DialogCounter : private juce::Timer
{
public:
    DialogCounter() { startTimer (2); }
    ~DialogCounter() override { stopTimer(); }

    int count() const { return shown; }

private:
    void timerCallback() override
    {
        if (auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent()))
        {
            ++shown;
            window->exitModalState (0);
        }
    }

    int shown = 0;
};
}
