/*
 * Builds the header's two command buttons from embedded images, places them at fixed positions on
 * the right of a fixed-size strip, and paints the logo from its own embedded image. Both buttons
 * take the header font and text colour and trigger commands through the command manager. resized
 * does nothing because every bound is set in the constructor.
 */
#include "ui/HeaderComponent.h"

#include "PeltoBinaryData.h"
#include "application/CommandID.h"
#include "ui/FontLibrary.h"
#include "ui/ImageTextButton.h"

namespace
{
std::unique_ptr<ui::ImageTextButton> makeButton (const juce::String& text)
{
    const auto normal = juce::ImageCache::getFromMemory (PeltoBinaryData::HeaderButtonNormal_png,
                                                         PeltoBinaryData::HeaderButtonNormal_pngSize);
    const auto pressed = juce::ImageCache::getFromMemory (PeltoBinaryData::HeaderButtonPressed_png,
                                                          PeltoBinaryData::HeaderButtonPressed_pngSize);

    auto button = std::make_unique<ui::ImageTextButton> ("new button");
    button->setButtonText (text);
    // The button is not resized to its image. The images scale to its bounds and keep their
    // proportions. No image is given for hover, only an overlay colour.
    button->setImages (false, true, true,
                       normal, 1.0f, juce::Colour (0x00000000),
                       {}, 1.0f, juce::Colour (0x25333333),
                       pressed, 1.0f, juce::Colour (0x00FFFFFF),
                       0.0f);
    return button;
}
}

HeaderComponent::HeaderComponent (juce::ApplicationCommandManager& commandManager)
{
    sendAllButton = makeButton ("SEND ALL");
    addAndMakeVisible (*sendAllButton);
    sendAllButton->setBounds (622, 11, 80, 24);

    receiveAllButton = makeButton ("RECEIVE ALL");
    addAndMakeVisible (*receiveAllButton);
    receiveAllButton->setBounds (622, 36, 80, 24);

    logo = juce::ImageCache::getFromMemory (PeltoBinaryData::HeaderLogo_png, PeltoBinaryData::HeaderLogo_pngSize);

    for (auto* button : { sendAllButton.get(), receiveAllButton.get() })
    {
        button->setFont (ui::FontLibrary::getInstance()->getFont ("HeaderModeButton"));
        button->setTextColour (juce::Colour (0xFFD3D3D3));
    }

    // The final false keeps the command manager from building a tooltip for the button.
    sendAllButton->setCommandToTrigger (&commandManager, zarnet_menu::sendUserData, false);
    receiveAllButton->setCommandToTrigger (&commandManager, zarnet_menu::receiveUserData, false);

    setSize (720, 400);
}

HeaderComponent::~HeaderComponent()
{
    sendAllButton.reset();
    receiveAllButton.reset();
}

void HeaderComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF111111));
    g.setColour (juce::Colours::black);
    // Draws the image's 320 by 100 source area scaled into a 196 by 52 box at (40, 12).
    g.drawImage (logo, 40, 12, 196, 52, 0, 0, 320, 100);
}

void HeaderComponent::resized()
{
}
