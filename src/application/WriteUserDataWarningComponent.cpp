#include "application/WriteUserDataWarningComponent.h"

#include "preferences/PreferencesData.h"
#include "resources/CWQVResource.h"
#include "ui/FontLibrary.h"
#include "ui/ScopedModalDialogState.h"

namespace
{
const char* const warnBeforeWritingKey = "WarnBeforeWriting";

void connectOnAllEdges (juce::TextButton& button)
{
    button.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                              | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
}
}

WriteUserDataWarningComponent::WriteUserDataWarningComponent()
{
    label = std::make_unique<juce::Label> ("new label",
                                           getLocalizedText ("WriteUserDataWarningDialogLine1")
                                               + getLocalizedText ("WriteUserDataWarningDialogLine2")
                                               + getLocalizedText ("WriteUserDataWarningDialogLine3")
                                               + getLocalizedText ("WriteUserDataWarningDialogLine4"));
    addAndMakeVisible (*label);
    label->setFont (ui::FontLibrary::getInstance()->getFont ("DialogText"));
    label->setJustificationType (juce::Justification::topLeft);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    label->setBounds (16, 16, 504, 112);

    okButton = std::make_unique<juce::TextButton> ("OkButton");
    addAndMakeVisible (*okButton);
    okButton->setButtonText (getLocalizedText ("WriteUserDataWarningDialogOk"));
    connectOnAllEdges (*okButton);
    okButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0x49666666));
    okButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x69999999));
    okButton->addListener (this);
    okButton->setBounds (318, 139, 127, 24);

    cancelButton = std::make_unique<juce::TextButton> ("CancelButton");
    addAndMakeVisible (*cancelButton);
    cancelButton->setButtonText (getLocalizedText ("CommonCancel"));
    connectOnAllEdges (*cancelButton);
    cancelButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0x69999999));
    cancelButton->addListener (this);
    cancelButton->setBounds (453, 139, 72, 24);

    dontWarningToggle = std::make_unique<juce::ToggleButton> ("DontWarning");
    addAndMakeVisible (*dontWarningToggle);
    dontWarningToggle->setButtonText (getLocalizedText ("WriteUserDataWarningDialogDontConfirmNext"));
    dontWarningToggle->setColour (juce::ToggleButton::textColourId, juce::Colour (0xFF808080));
    dontWarningToggle->setToggleState (false, juce::dontSendNotification);
    dontWarningToggle->setBounds (17, 139, 256, 24);

    for (auto* child : getChildren())
        child->setLookAndFeel (&lookAndFeel);

    setSize (540, 180);
}

WriteUserDataWarningComponent::~WriteUserDataWarningComponent()
{
    label.reset();
    okButton.reset();
    cancelButton.reset();
    dontWarningToggle.reset();
}

void WriteUserDataWarningComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF333333));
}

void WriteUserDataWarningComponent::buttonClicked (juce::Button* button)
{
    auto* window = findParentComponentOfClass<juce::DialogWindow>();

    if (window == nullptr)
        return;

    if (button == okButton.get())
    {
        zarnet_preferences::PreferencesData::getInstance()->setBool (warnBeforeWritingKey,
                                                                     ! dontWarningToggle->getToggleState());
        window->exitModalState (1);
    }
    else if (button == cancelButton.get())
    {
        window->exitModalState (0);
    }
}

bool confirmWriteUserData()
{
    if (! zarnet_preferences::PreferencesData::getInstance()->getBool (warnBeforeWritingKey, true))
        return true;

    ui::ScopedModalDialogState modalState;

    if (modalState.isRefused())
        return false;

    auto content = std::make_unique<WriteUserDataWarningComponent>();

    return juce::DialogWindow::showModalDialog (getLocalizedText ("WriteUserDataWarningDialogTitle"), content.get(),
                                                nullptr, juce::Colours::white, true, false, false)
        != 0;
}
