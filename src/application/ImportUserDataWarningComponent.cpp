#include "application/ImportUserDataWarningComponent.h"

#include "preferences/PreferencesData.h"
#include "resources/CWQVResource.h"
#include "ui/FontLibrary.h"
#include "ui/ScopedModalDialogState.h"

namespace
{
const char* const warnPreferenceKey = "WarnBeforeImportingForOtherTarget";

enum ModalResult
{
    cancelResult = 0,
    continueResult = 1
};

std::unique_ptr<juce::TextButton> makeButton (const juce::String& name, const juce::String& text)
{
    auto button = std::make_unique<juce::TextButton> (name);
    button->setButtonText (text);
    button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    button->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    return button;
}

void closeDialog (juce::Component& content, int result)
{
    if (auto* window = content.findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}
}

ImportUserDataWarningComponent::ImportUserDataWarningComponent()
{
    warningLabel = std::make_unique<juce::Label> ("new label",
                                                  getLocalizedText ("ImportUserDataWarningDialogLine1")
                                                      + getLocalizedText ("ImportUserDataWarningDialogLine2")
                                                      + getLocalizedText ("ImportUserDataWarningDialogLine3")
                                                      + "\n\n"
                                                      + getLocalizedText ("ImportUserDataWarningDialogLine4"));
    addAndMakeVisible (*warningLabel);
    warningLabel->setFont (ui::FontLibrary::getInstance()->getFont ("DialogText"));
    warningLabel->setJustificationType (juce::Justification::topLeft);
    warningLabel->setEditable (false, false, false);
    warningLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    warningLabel->setBounds (16, 16, 504, 112);

    okButton = makeButton ("OkButton", getLocalizedText ("ImportUserDataWarningDialogOk"));
    addAndMakeVisible (*okButton);
    okButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0x49666666));
    okButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x69999999));
    okButton->addListener (this);
    okButton->setBounds (318, 139, 127, 24);

    cancelButton = makeButton ("CancelButton", getLocalizedText ("CommonCancel"));
    addAndMakeVisible (*cancelButton);
    cancelButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0x69999999));
    cancelButton->addListener (this);
    cancelButton->setBounds (453, 139, 72, 24);

    dontWarnToggle = std::make_unique<juce::ToggleButton> ("DontWarning");
    addAndMakeVisible (*dontWarnToggle);
    dontWarnToggle->setButtonText (getLocalizedText ("ImportUserDataWarningDialogDontConfirmNext"));
    dontWarnToggle->setColour (juce::ToggleButton::textColourId, juce::Colour (0xFF808080));
    dontWarnToggle->setToggleState (false, juce::dontSendNotification);
    dontWarnToggle->setBounds (17, 139, 256, 24);

    for (auto* child : getChildren())
        child->setLookAndFeel (&lookAndFeel);

    setSize (540, 180);
}

ImportUserDataWarningComponent::~ImportUserDataWarningComponent()
{
    warningLabel.reset();
    okButton.reset();
    cancelButton.reset();
    dontWarnToggle.reset();
}

void ImportUserDataWarningComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF333333));
}

void ImportUserDataWarningComponent::resized()
{
    // The children keep the bounds the constructor gave them.
}

void ImportUserDataWarningComponent::buttonClicked (juce::Button* button)
{
    if (button == okButton.get())
    {
        zarnet_preferences::PreferencesData::getInstance()->setBool (warnPreferenceKey, ! dontWarnToggle->getToggleState());
        closeDialog (*this, continueResult);
    }
    else if (button == cancelButton.get())
    {
        closeDialog (*this, cancelResult);
    }
}

bool confirmImportForOtherPlatform()
{
    if (! zarnet_preferences::PreferencesData::getInstance()->getBool (warnPreferenceKey, true))
        return true;

    ui::ScopedModalDialogState modalState;

    if (modalState.isRefused())
        return false;

    auto content = std::make_unique<ImportUserDataWarningComponent>();
    const auto result = juce::DialogWindow::showModalDialog (getLocalizedText ("ImportUserDataWarningDialogTitle"),
                                                             content.get(), nullptr, juce::Colours::white,
                                                             true, false, false);
    return result != cancelResult;
}
