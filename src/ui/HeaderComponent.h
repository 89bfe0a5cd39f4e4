#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ui
{
class ImageTextButton;
}

// The strip across the top of the main window: the logo, and "SEND ALL" and
// "RECEIVE ALL" bound to the send and receive commands, whose enabled states
// they follow.
class HeaderComponent : public juce::Component
{
public:
    explicit HeaderComponent (juce::ApplicationCommandManager& commandManager);
    ~HeaderComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::unique_ptr<ui::ImageTextButton> sendAllButton;
    std::unique_ptr<ui::ImageTextButton> receiveAllButton;
    juce::Image logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderComponent)
};
