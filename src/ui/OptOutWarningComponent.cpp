/*
 * Builds and runs an opt-out warning. The component places its message, two buttons and toggle at
 * fixed positions. It then grows the message area and moves the controls down when the text is
 * taller, and widens Cancel to the left when its text needs more room. Going on stores the
 * inverted toggle under the preference key and ends the dialog with 1; Cancel ends it with 0.
 * confirmWithOptOutWarning skips the dialog when the preference reads false, and refuses while
 * another modal dialog is up.
 */
#include "ui/OptOutWarningComponent.h"

#include "preferences/PreferencesData.h"
#include "resources/CWQVResource.h"
#include "ui/FontLibrary.h"
#include "ui/ScopedModalDialogState.h"

namespace
{
// The values passed to exitModalState; confirmWithOptOutWarning counts anything other than
// cancelResult as going on.
enum ModalResult
{
    cancelResult = 0,
    proceedResult = 1
};

std::unique_ptr<juce::TextButton> makeButton (const juce::String& name, const juce::String& text,
                                              OptOutWarningComponent::ButtonEdges edges)
{
    auto button = std::make_unique<juce::TextButton> (name);
    button->setButtonText (text);
    button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    button->setColour (juce::TextButton::textColourOnId, juce::Colours::white);

    // Connecting all four edges draws the button with square corners.
    if (edges == OptOutWarningComponent::ButtonEdges::connected)
        button->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                                   | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);

    return button;
}
}

OptOutWarningComponent::OptOutWarningComponent (const juce::String& key, const Texts& texts, ButtonEdges edges)
    : preferenceKey (key)
{
    label = std::make_unique<ui::WrappedTextLabel> ("new label", texts.message);
    addAndMakeVisible (*label);
    label->setFont (ui::FontLibrary::getInstance()->getFont ("DialogText"));
    label->setJustificationType (juce::Justification::topLeft);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    // The message area starts at 504 by 112; it may grow taller below.
    label->setBounds (16, 16, 504, 112);

    okButton = makeButton ("OkButton", texts.proceedButton, edges);
    addAndMakeVisible (*okButton);
    okButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0x49666666));
    okButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x69999999));
    okButton->addListener (this);
    okButton->setBounds (318, 139, 127, 24);

    cancelButton = makeButton ("CancelButton", getLocalizedText ("CommonCancel"), edges);
    addAndMakeVisible (*cancelButton);
    cancelButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0x69999999));
    cancelButton->addListener (this);
    cancelButton->setBounds (453, 139, 72, 24);

    dontWarnToggle = std::make_unique<juce::ToggleButton> ("DontWarning");
    addAndMakeVisible (*dontWarnToggle);
    dontWarnToggle->setButtonText (texts.dontWarnToggle);
    dontWarnToggle->setColour (juce::ToggleButton::textColourId, juce::Colour (0xFF808080));
    dontWarnToggle->setToggleState (false, juce::dontSendNotification);
    dontWarnToggle->setBounds (17, 139, 256, 24);

    // Set before measuring, because the button's best width depends on the font of its
    // look-and-feel.
    for (auto* child : getChildren())
        child->setLookAndFeel (&lookAndFeel);

    // A text taller than its area grows the area and pushes the buttons
    // down, so that none of it is cut off.
    const auto growth = juce::jmax (0, label->getTextHeight() - label->getHeight());
    label->setSize (label->getWidth(), label->getHeight() + growth);

    for (auto* control : std::initializer_list<juce::Component*> { okButton.get(), cancelButton.get(), dontWarnToggle.get() })
        control->setTopLeftPosition (control->getX(), control->getY() + growth);

    // A longer Cancel (as in Japanese) widens to the left, OK moving along.
    const auto widening = juce::jmax (0, cancelButton->getBestWidthForHeight (cancelButton->getHeight()) - cancelButton->getWidth());
    cancelButton->setBounds (cancelButton->getBounds().withLeft (cancelButton->getX() - widening));
    okButton->setTopLeftPosition (okButton->getX() - widening, okButton->getY());

    setSize (540, 180 + growth);
}

OptOutWarningComponent::~OptOutWarningComponent()
{
    label.reset();
    okButton.reset();
    cancelButton.reset();
    dontWarnToggle.reset();
}

void OptOutWarningComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF333333));
}

void OptOutWarningComponent::buttonClicked (juce::Button* button)
{
    // Outside a DialogWindow, clicks do nothing.
    auto* window = findParentComponentOfClass<juce::DialogWindow>();

    if (window == nullptr)
        return;

    if (button == okButton.get())
    {
        // A ticked toggle stores false, so the next confirmWithOptOutWarning under this key
        // returns true without showing anything.
        zarnet_preferences::PreferencesData::getInstance()->setBool (preferenceKey, ! dontWarnToggle->getToggleState());
        window->exitModalState (proceedResult);
    }
    else if (button == cancelButton.get())
    {
        window->exitModalState (cancelResult);
    }
}

bool confirmWithOptOutWarning (const juce::String& preferenceKey, const juce::String& title,
                               const std::function<std::unique_ptr<OptOutWarningComponent>()>& makeContent)
{
    // A key never stored reads as true, so the warning is shown.
    if (! zarnet_preferences::PreferencesData::getInstance()->getBool (preferenceKey, true))
        return true;

    // The flag is held until this function returns, that is for the whole modal dialog.
    ui::ScopedModalDialogState modalState;

    if (modalState.isRefused())
        return false;

    // Owned here; the dialog window only shows it, and it is destroyed when this function returns.
    auto content = makeContent();

    return juce::DialogWindow::showModalDialog (title, content.get(), nullptr, juce::Colours::white, true, false, false)
        != cancelResult;
}
