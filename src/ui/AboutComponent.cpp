/*
 * Builds the about box as a fixed 600 by 400 layout and paints the embedded image stretched over
 * it. The version and notice labels lie along its bottom strip. A mouse click ends the enclosing
 * dialog's modal state. showAboutDialog shows the box as a modal dialog under a scoped modal
 * state, and owns the content until the dialog returns.
 */
#include "ui/AboutComponent.h"

#include "PeltoBinaryData.h"
#include "resources/CWQVResource.h"
#include "ui/ScopedModalDialogState.h"

namespace
{
// White 15-point text that cannot be edited.
std::unique_ptr<juce::Label> makeLabel (const juce::String& text, juce::Justification justification)
{
    auto label = std::make_unique<juce::Label> ("new label", text);
    label->setFont (juce::Font (15.0f, juce::Font::plain));
    label->setJustificationType (justification);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    return label;
}
}

AboutComponent::AboutComponent()
{
    // Set first, so the labels added below draw with it as their parent's look and feel.
    setLookAndFeel (&lookAndFeel);

    versionLabel = makeLabel ("version: 0.0.0", juce::Justification::centredRight);
    addAndMakeVisible (*versionLabel);
    // The placement is fixed: the version is right-aligned at the bottom right and the notice sits
    // at the bottom left, because resized lays out nothing.
    versionLabel->setBounds (344, 368, 246, 24);

    noticeLabel = makeLabel (juce::CharPointer_UTF8 ("\xc2\xa9 2019 ZOLN. All rights reserved."),
                             juce::Justification::centredLeft);
    addAndMakeVisible (*noticeLabel);
    noticeLabel->setBounds (16, 368, 280, 24);

    // ImageCache keeps the decoded image, so opening the box again reuses it.
    aboutImage = juce::ImageCache::getFromMemory (PeltoBinaryData::AboutImage_png,
                                                  PeltoBinaryData::AboutImage_pngSize);

    // Without an application object (a tool or a test) the label keeps its placeholder.
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        versionLabel->setText ("version: " + application->getApplicationVersion(), juce::dontSendNotification);

    setSize (600, 400);
}

AboutComponent::~AboutComponent()
{
    // The labels go before the look and feel is cleared; setLookAndFeel(nullptr) keeps the
    // component from pointing at the member, which is destroyed after this body.
    versionLabel.reset();
    noticeLabel.reset();
    setLookAndFeel (nullptr);
}

void AboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    // Drawn into 600 by 400 whatever the image's own size.
    g.drawImage (aboutImage, 0, 0, 600, 400, 0, 0, aboutImage.getWidth(), aboutImage.getHeight());
}

void AboutComponent::resized()
{
}

void AboutComponent::mouseDown (const juce::MouseEvent&)
{
    // Modal result 0; the box shows only the picture and no buttons.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (0);
}

bool showAboutDialog()
{
    ui::ScopedModalDialogState modalState;

    // While another modal dialog is up, nothing is shown.
    if (modalState.isRefused())
        return false;

    // The content stays owned here and is deleted when this function returns, after the modal
    // dialog ends. The title comes from the message table's "AboutDialogTitle".
    auto content = std::make_unique<AboutComponent>();
    juce::DialogWindow::showModalDialog (getLocalizedText ("AboutDialogTitle"), content.get(), nullptr,
                                         juce::Colours::white, true, false, false);
    return true;
}
