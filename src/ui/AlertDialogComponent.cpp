/*
 * Builds an alert's content: a read-only, transparent text editor holding the message, and three
 * text buttons of which the type shows one, two or all three. The constructor measures the wrapped
 * message to size the component, and resized() then moves the buttons into a row under the text,
 * placed by type. Return reaches the first button through a DefaultButtonKey. A click ends the
 * enclosing juce::DialogWindow with that button's Result. Every child uses the component's own
 * look-and-feel, which the destructor detaches only after releasing the children.
 */
#include "ui/AlertDialogComponent.h"

#include "resources/CWQVResource.h"

namespace
{
// Layout in pixels: the text area runs from x 16 to 400 of the 420-pixel width, leaving 20 on the
// right.
constexpr int width = 420;
constexpr int textLeft = 16;
constexpr int textTop = 16;
constexpr int textWidth = 384;
constexpr int textMinimumHeight = 56;
constexpr int buttonWidth = 88;
constexpr int buttonHeight = 24;
constexpr int gapAboveButtons = 25;
constexpr int gapBelowButtons = 16;

// Joining all four edges draws the button with square corners; the pressed colour and the white
// text are the same for every button.
std::unique_ptr<juce::TextButton> makeButton (juce::Colour colour)
{
    auto button = std::make_unique<juce::TextButton>();
    button->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                               | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    button->setColour (juce::TextButton::buttonColourId, colour);
    button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x69999999));
    button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    button->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    return button;
}
}

AlertDialogComponent::AlertDialogComponent (int typeToUse, const juce::String& messageToShow)
    : type (typeToUse),
      message (messageToShow)
{
    setLookAndFeel (&lookAndFeel);

    messageText = std::make_unique<juce::TextEditor>();
    addAndMakeVisible (*messageText);
    messageText->setMultiLine (true, true);
    messageText->setReturnKeyStartsNewLine (false);
    messageText->setReadOnly (true);
    messageText->setScrollbarsShown (false);
    messageText->setCaretVisible (false);
    messageText->setPopupMenuEnabled (false);
    messageText->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    messageText->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00FFFFFF));
    messageText->setColour (juce::TextEditor::highlightColourId, juce::Colour (0x40FFFFFF));
    messageText->setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
    // The width has to be set before the text is measured, because getTextHeight() depends on
    // wrapping at 384 pixels.
    messageText->setBounds (textLeft, textTop, textWidth, textMinimumHeight);

    firstButton = makeButton (juce::Colour (0x49666666));
    secondButton = makeButton (juce::Colour (0x49333333));
    thirdButton = makeButton (juce::Colour (0x49666666));

    for (auto* button : { firstButton.get(), secondButton.get(), thirdButton.get() })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }

    // Created once the button is a child, so it can follow the button up to whatever window later
    // holds this component.
    firstButtonKey = std::make_unique<ui::DefaultButtonKey> (*firstButton);
    firstButton->setBounds (16, 88, buttonWidth, buttonHeight);
    secondButton->setBounds (106, 88, buttonWidth, buttonHeight);

    for (auto* child : getChildren())
        child->setLookAndFeel (&lookAndFeel);

    messageText->setText (message, false);

    // Any type other than ok or okCancel gives the Yes, No, Cancel set, and only that set shows
    // the second button.
    switch (type)
    {
        case ok:
            firstButton->setButtonText (getLocalizedText ("CommonOK"));
            secondButton->setVisible (false);
            thirdButton->setVisible (false);
            break;

        case okCancel:
            firstButton->setButtonText (getLocalizedText ("CommonOK"));
            secondButton->setVisible (false);
            thirdButton->setButtonText (getLocalizedText ("CommonCancel"));
            break;

        default:
            firstButton->setButtonText (getLocalizedText ("CommonYes"));
            secondButton->setButtonText (getLocalizedText ("CommonNo"));
            thirdButton->setButtonText (getLocalizedText ("CommonCancel"));
            break;
    }

    // The height is the text height plus 81: for a 40-pixel message, 16 + 40 + 24 + 25 + 16 = 121.
    // This size change calls resized().
    setSize (width, textTop + messageText->getTextHeight() + buttonHeight + gapAboveButtons + gapBelowButtons);
}

AlertDialogComponent::~AlertDialogComponent()
{
    // Children are released first, the key before the button it refers to; then the component
    // drops its look-and-feel while that member still exists.
    messageText.reset();
    firstButtonKey.reset();
    firstButton.reset();
    secondButton.reset();
    thirdButton.reset();
    setLookAndFeel (nullptr);
}

int AlertDialogComponent::getButtonsTop() const
{
    // The row sits 25 pixels under the measured text, not under the editor's box: for text at y 16
    // that is 40 pixels tall, the row starts at 81.
    return messageText->getY() + messageText->getTextHeight() + gapAboveButtons;
}

void AlertDialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF333333));
}

void AlertDialogComponent::resized()
{
    // A message taller than the text area grows it, so none of it is cut off.
    messageText->setSize (textWidth, juce::jmax (textMinimumHeight, messageText->getTextHeight()));

    thirdButton->setBounds (getWidth() - 104, 88, buttonWidth, buttonHeight);

    const auto buttonsTop = getButtonsTop();

    for (auto* button : { firstButton.get(), secondButton.get(), thirdButton.get() })
        button->setTopLeftPosition (button->getX(), buttonsTop);

    const auto textRight = messageText->getRight();

    switch (type)
    {
        case ok:
            firstButton->setTopLeftPosition (textRight - buttonWidth, buttonsTop);
            break;

        case okCancel:
            // OK ends 16 pixels left of Cancel: with textRight at 400, OK spans 208 to 296 and
            // Cancel spans 312 to 400.
            firstButton->setTopLeftPosition (textRight - 192, buttonsTop);
            thirdButton->setTopLeftPosition (textRight - buttonWidth, buttonsTop);
            break;

        default:
            firstButton->setTopLeftPosition (messageText->getX(), buttonsTop);
            secondButton->setTopLeftPosition (messageText->getX() + 104, buttonsTop);
            thirdButton->setTopLeftPosition (textRight - buttonWidth, buttonsTop);
            break;
    }
}

void AlertDialogComponent::buttonClicked (juce::Button* button)
{
    // Outside a DialogWindow a click does nothing; inside one, exitModalState ends the modal run
    // with the button's Result.
    auto* window = findParentComponentOfClass<juce::DialogWindow>();

    if (window == nullptr)
        return;

    if (button == firstButton.get())
        window->exitModalState (firstButtonResult);
    else if (button == secondButton.get())
        window->exitModalState (secondButtonResult);
    else if (button == thirdButton.get())
        window->exitModalState (thirdButtonResult);
}
