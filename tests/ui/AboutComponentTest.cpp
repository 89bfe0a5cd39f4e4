/*
 * Tests the about box: its version label and size, which clicks close it, and that it refuses to
 * open while the shared modal-dialog flag is up. Modal dialogs run inside showAboutDialog, so each
 * test registers its clicks first with whenDialogShows, which acts on the shown window and must
 * close it. Tests that raise the flag by hand lower it again and then work through pending
 * messages before they end.
 */
#include <gtest/gtest.h>

#include "gui_support/GuiTestSupport.h"
#include "support/MessageLoop.h"
#include "ui/AboutComponent.h"
#include "ui/ModalDialogState.h"

namespace
{
// Stands in for the application object, whose version the about box shows.
class VersionedApplication : public juce::JUCEApplication
{
public:
    // While this object lives, JUCEApplication::getInstance returns it, and the version shown
    // comes from it.
    const juce::String getApplicationName() override { return "Test"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    void initialise (const juce::String&) override {}
    void shutdown() override {}
};

// Looks only at direct children and returns the first label whose text starts with textStart, or
// null.
juce::Label* findLabel (juce::Component& parent, const juce::String& textStart)
{
    for (auto* child : parent.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            if (label->getText().startsWith (textStart))
                return label;

    return nullptr;
}

TEST (AboutComponentTest, ShowsTheApplicationsVersion)
{
    VersionedApplication application;
    AboutComponent about;

    auto* version = findLabel (about, "version: ");
    ASSERT_NE (version, nullptr);
    EXPECT_EQ (version->getText(), "version: 1.0.0");
    EXPECT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 600, 400));
}

TEST (AboutComponentTest, AClickOnThePictureClosesTheBoxButAClickOnALabelDoesNot)
{
    std::vector<bool> stillShowingAfterClicks;

    // The first click must leave the box up. Messages are worked through before the modal state is
    // read, so any close it posted has taken effect; the click on the picture then has to close
    // the box, or showAboutDialog would not return.
    pelto_gui_test::whenDialogShows ([&] (juce::DialogWindow& window)
    {
        auto& about = *window.getContentComponent();

        pelto_gui_test::clickAt (about, { 400, 380 });   // on the version line
        pelto_test::dispatchPendingMessages();
        stillShowingAfterClicks.push_back (window.isCurrentlyModal());

        pelto_gui_test::clickAt (about, { 300, 150 });   // on the picture
    });

    EXPECT_TRUE (showAboutDialog());
    // Exactly one entry is expected, and it is true: the label click did not close the box.
    EXPECT_EQ (stillShowingAfterClicks, std::vector<bool> { true });
    EXPECT_FALSE (ui::ModalDialogState::getInstance()->isModalDialogShowing());
}

TEST (AboutComponentTest, TheCloseButtonClosesTheBox)
{
    pelto_gui_test::whenDialogShows ([] (juce::DialogWindow& window) { window.getCloseButton()->triggerClick(); });

    EXPECT_TRUE (showAboutDialog());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST (AboutComponentTest, ShowsNothingWhileAnotherModalDialogIsUp)
{
    auto* state = ui::ModalDialogState::getInstance();
    state->setModalDialogShowing (true);

    EXPECT_FALSE (showAboutDialog());
    EXPECT_TRUE (state->isModalDialogShowing());

    state->setModalDialogShowing (false);
    // Lets any message queued while the flag was up run now, not in a later test.
    pelto_test::dispatchPendingMessages();
}
}
