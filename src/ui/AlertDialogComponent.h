#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/DefaultButtonKey.h"
#include "ui/DefaultLookAndFeel.h"

#include <memory>

// The content of an alert: a read-only message above one, two or three
// buttons on a dark panel. A click on a button ends the enclosing dialog
// window with that button's result.
class AlertDialogComponent : public juce::Component,
                             public juce::Button::Listener
{
public:
    enum Type
    {
        ok = 0,
        okCancel = 1,
        yesNoCancel = 2
    };

    // Modal results: the first button (Yes or OK), the second (No), the
    // third (Cancel), which closing the window gives too.
    enum Result
    {
        thirdButtonResult = 0,
        firstButtonResult = 1,
        secondButtonResult = 2
    };

    AlertDialogComponent (int type, const juce::String& message);
    ~AlertDialogComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void buttonClicked (juce::Button*) override;

private:
    int getButtonsTop() const;

    zarnet_ui::DefaultLookAndFeel lookAndFeel;
    int type;
    juce::String message;
    std::unique_ptr<juce::TextEditor> messageText;
    std::unique_ptr<juce::TextButton> firstButton;
    std::unique_ptr<juce::TextButton> secondButton;
    std::unique_ptr<juce::TextButton> thirdButton;
    // Return clicks the first button (Yes or OK).
    std::unique_ptr<ui::DefaultButtonKey> firstButtonKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlertDialogComponent)
};
