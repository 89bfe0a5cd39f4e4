/*
 * Builds a HeaderComponent on a command manager whose only target holds the send and receive
 * commands, and checks the header's two buttons: where they sit, that each takes its command's
 * enabled state, that a click performs its command, and that a disabled one draws fainter. Buttons
 * are looked up among the header's children by caption. Command status changes and clicks reach
 * the buttons and the target only after pending messages are dispatched.
 */
#include <gtest/gtest.h>

#include "application/CommandID.h"
#include "support/MessageLoop.h"
#include "ui/HeaderComponent.h"
#include "ui/ImageTextButton.h"

#include <vector>

namespace
{
// Stands in for the application's commands: send enabled only while allowed.
class SendReceiveCommands : public juce::ApplicationCommandTarget
{
public:
    // With no next target, a command this target lacks finds no other handler.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }

    void getAllCommands (juce::Array<juce::CommandID>& commands) override
    {
        commands.add (zarnet_menu::receiveUserData);
        commands.add (zarnet_menu::sendUserData);
    }

    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo (id == zarnet_menu::sendUserData ? "Send User Data" : "Receive User Data", {}, "MIDI", 0);
        // Receive is always active; send is active only while sendEnabled is true, which the tests
        // set before telling the manager that command status changed.
        info.setActive (id != zarnet_menu::sendUserData || sendEnabled);
    }

    bool perform (const InvocationInfo& info) override
    {
        // Records each command id in the order performed, so a test can check both which commands
        // ran and in what order.
        performed.push_back (info.commandID);
        return true;
    }

    bool sendEnabled = false;
    std::vector<int> performed;
};

class HeaderComponentTest : public ::testing::Test
{
protected:
    HeaderComponentTest()
    {
        // The commands are registered and this target is made first before the header is built, so
        // the manager already knows both ids and their target when the header is made.
        commandManager.registerAllCommandsForTarget (&commands);
        commandManager.setFirstCommandTarget (&commands);
        header = std::make_unique<HeaderComponent> (commandManager);
        // At 720 wide, the buttons' x of 622 plus width 80 leaves 18 pixels to the right edge; 85
        // high holds both 24-pixel rows, at 11 and 36.
        header->setBounds (0, 0, 720, 85);
    }

    ui::ImageTextButton& button (const juce::String& text)
    {
        // Searches only direct children by exact caption; a missing button throws, which fails the
        // test instead of returning a bad reference.
        for (auto* child : header->getChildren())
            if (auto* b = dynamic_cast<ui::ImageTextButton*> (child); b != nullptr && b->getButtonText() == text)
                return *b;

        throw std::logic_error ("no button " + text.toStdString());
    }

    SendReceiveCommands commands;
    juce::ApplicationCommandManager commandManager;
    // Declared after commands and commandManager, so it is destroyed before the manager and target
    // it was built on.
    std::unique_ptr<HeaderComponent> header;
};

TEST_F (HeaderComponentTest, ButtonsStandAtTheRightOneAboveTheOther)
{
    // Both buttons share x and size; the first covers rows 11 to 34 and the second starts at 36,
    // leaving row 35 between them.
    EXPECT_EQ (button ("SEND ALL").getBounds(), juce::Rectangle<int> (622, 11, 80, 24));
    EXPECT_EQ (button ("RECEIVE ALL").getBounds(), juce::Rectangle<int> (622, 36, 80, 24));
}

TEST_F (HeaderComponentTest, ButtonsTakeTheirCommandsEnabledStates)
{
    EXPECT_FALSE (button ("SEND ALL").isEnabled());
    EXPECT_TRUE (button ("RECEIVE ALL").isEnabled());

    commands.sendEnabled = true;
    // The manager updates its clients asynchronously, so pending messages are dispatched before
    // the button is checked again.
    commandManager.commandStatusChanged();
    pelto_test::dispatchPendingMessages();

    EXPECT_TRUE (button ("SEND ALL").isEnabled());
}

TEST_F (HeaderComponentTest, AClickRunsTheBoundCommand)
{
    commands.sendEnabled = true;
    commandManager.commandStatusChanged();
    pelto_test::dispatchPendingMessages();

    // triggerClick only posts the click, so each one is followed by a dispatch; receive goes first
    // so that the recorded order is tested too.
    button ("RECEIVE ALL").triggerClick();
    pelto_test::dispatchPendingMessages();
    button ("SEND ALL").triggerClick();
    pelto_test::dispatchPendingMessages();

    EXPECT_EQ (commands.performed, (std::vector<int> { zarnet_menu::receiveUserData, zarnet_menu::sendUserData }));
}

TEST_F (HeaderComponentTest, ADisabledButtonDrawsFainterThanAnEnabledOne)
{
    // Drawn in the starting state, where send is disabled and receive enabled.
    const auto image = header->createComponentSnapshot (header->getLocalBounds());

    // The same spot of the two buttons' frames, away from the captions.
    const auto sendPixel = image.getPixelAt (622 + 1, 11 + 12);
    // One pixel inside each frame's left edge, 12 rows down, which is halfway through its 24-pixel
    // height.
    const auto receivePixel = image.getPixelAt (622 + 1, 36 + 12);

    EXPECT_LT (sendPixel.getBrightness(), receivePixel.getBrightness());
}
}
