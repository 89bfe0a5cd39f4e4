#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/DefaultLookAndFeel.h"

#include <memory>

// The about box: the product picture with the version and the rights notice
// over its bottom strip. A click on the picture ends the enclosing dialog.
class AboutComponent : public juce::Component
{
public:
    AboutComponent();
    ~AboutComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    zarnet_ui::DefaultLookAndFeel lookAndFeel;
    std::unique_ptr<juce::Label> versionLabel;
    std::unique_ptr<juce::Label> noticeLabel;
    juce::Image aboutImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};

// Shows the about box modally; false, showing nothing, while another modal
// dialog is up.
bool showAboutDialog();
