/*
 * Tests AlertDialog's three launchers and the AlertDialogComponent they show. A parameterised test
 * opens each launcher, and a callback registered with whenDialogShows performs one action on the
 * shown window. It checks the launcher's result, that the modal-dialog flag was up while the
 * window showed, and that the flag and the modal state are gone afterwards. Whenever an action
 * cannot close the dialog, the helpers close it with exitModalState(-1), so the test fails instead
 * of hanging. The layout tests build the component alone and check its pixel measures.
 */
#include <gtest/gtest.h>

#include "gui_support/GuiTestSupport.h"
#include "resources/CWQVResource.h"
#include "support/MessageLoop.h"
#include "ui/AlertDialog.h"
#include "ui/AlertDialogComponent.h"
#include "ui/ModalDialogState.h"

namespace
{
enum class Launcher { yesNoCancel, okCancel, ok };
enum class Action { clickYesOrOk, clickNo, clickCancel, escape, escapeAfterClickInText, closeButton, returnKey,
                    returnAfterClickInText };

struct ResultCase
{
    const char* name;
    Launcher launcher;
    Action action;
    // Yes gives 1, No 2, and Cancel, Escape or the close button 0. showOk returns nothing, so its
    // cases store 0 and only check that the dialog closed.
    int expected;   // the launcher's result, 1 or 0 for a bool
};

const ResultCase resultCases[] = {
    { "YesGivesOne",                     Launcher::yesNoCancel, Action::clickYesOrOk,           1 },
    { "NoGivesTwo",                      Launcher::yesNoCancel, Action::clickNo,                2 },
    { "CancelGivesZero",                 Launcher::yesNoCancel, Action::clickCancel,            0 },
    { "EscapeGivesZero",                 Launcher::yesNoCancel, Action::escape,                 0 },
    { "EscapeAfterAClickInTheTextGivesZero", Launcher::yesNoCancel, Action::escapeAfterClickInText, 0 },
    { "CloseButtonGivesZero",            Launcher::yesNoCancel, Action::closeButton,            0 },
    { "OkCancelOkGivesTrue",                     Launcher::okCancel,    Action::clickYesOrOk,           1 },
    { "OkCancelCancelGivesFalse",       Launcher::okCancel,    Action::clickCancel,            0 },
    { "OkCancelEscapeGivesFalse",       Launcher::okCancel,    Action::escape,                 0 },
    { "OkCancelCloseButtonGivesFalse",  Launcher::okCancel,    Action::closeButton,            0 },
    { "OkOnlyClosesOnOk",                Launcher::ok,          Action::clickYesOrOk,           0 },
    { "OkOnlyClosesOnEscape",            Launcher::ok,          Action::escape,                 0 },
    { "ReturnGivesYes",                  Launcher::yesNoCancel, Action::returnKey,              1 },
    { "ReturnAfterAClickInTheTextGivesYes", Launcher::yesNoCancel, Action::returnAfterClickInText, 1 },
    { "OkCancelReturnGivesTrue",         Launcher::okCancel,    Action::returnKey,              1 },
    { "OkOnlyClosesOnReturn",            Launcher::ok,          Action::returnKey,              0 },
};

// Google Test prints a parameter with this, so a failure names the case instead of dumping its
// bytes.
void PrintTo (const ResultCase& c, std::ostream* os)
{
    *os << c.name;
}

// The first button reads Yes in a yes-no-cancel dialog and OK in the other two.
juce::String firstButtonKey (Launcher launcher)
{
    return launcher == Launcher::yesNoCancel ? "CommonYes" : "CommonOK";
}

// Return clicks through a posted message; a dialog still up once the
// messages are worked through ignored it, and is closed so that the test
// fails instead of waiting for ever.
void pressReturn (juce::DialogWindow& window)
{
    // The safe pointer turns null if the window is deleted when the dialog closes, so it is
    // checked before the window is touched again.
    juce::Component::SafePointer<juce::DialogWindow> safeWindow (&window);
    window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    pelto_test::dispatchPendingMessages();

    if (safeWindow != nullptr && safeWindow->isCurrentlyModal())
    {
        ADD_FAILURE() << "Return left the dialog up";
        safeWindow->exitModalState (-1);
    }
}

void perform (Action action, Launcher launcher, juce::DialogWindow& window)
{
    auto& content = *window.getContentComponent();
    auto* peer = window.getPeer();

    // Buttons are found by their localized text, so the keys have to match the ones the dialog
    // uses.
    const auto click = [&] (const juce::String& key)
    {
        if (auto* button = pelto_gui_test::findTextButton (content, getLocalizedText (key)))
            button->triggerClick();
        else
        {
            ADD_FAILURE() << "no visible button " << key;
            window.exitModalState (-1);
        }
    };

    switch (action)
    {
        case Action::clickYesOrOk: click (firstButtonKey (launcher)); break;
        case Action::clickNo:      click ("CommonNo"); break;
        case Action::clickCancel:  click ("CommonCancel"); break;
        case Action::closeButton:  window.getCloseButton()->triggerClick(); break;

        case Action::escapeAfterClickInText:
        case Action::returnAfterClickInText:
            // Each text editor in the content is clicked until it has the keyboard focus, with at
            // most 20 tries, and the key then goes to the window's peer as a user's would.
            for (auto* child : content.getChildren())
                if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                {
                    // Other GUI tests run on the same X server and may take the
                    // input focus for a moment; click again until the text has it.
                    for (int attempt = 0; attempt < 20 && ! editor->hasKeyboardFocus (false); ++attempt)
                    {
                        // The window's peer is given the focus again before each click, as another
                        // test may have taken it.
                        peer->grabFocus();
                        pelto_gui_test::clickAt (*editor, { 20, 10 });
                    }

                    EXPECT_TRUE (editor->hasKeyboardFocus (false)) << "the click should focus the text";
                }

            if (action == Action::returnAfterClickInText)
                pressReturn (window);
            else
                peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
            break;

        case Action::escape:
            peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
            break;

        case Action::returnKey:
            pressReturn (window);
            break;
    }
}

class AlertDialogResultTest : public ::testing::TestWithParam<ResultCase>
{
};

TEST_P (AlertDialogResultTest, ReturnsTheAnswerAndLowersTheFlag)
{
    const auto& c = GetParam();
    auto* state = ui::ModalDialogState::getInstance();
    auto flagWhileShown = false;
    auto shown = false;

    pelto_gui_test::whenDialogShows ([&] (juce::DialogWindow& window)
    {
        shown = true;
        flagWhileShown = state->isModalDialogShowing();
        // The launcher blocks in its modal loop until this callback's action closes the dialog.
        perform (c.action, c.launcher, window);
    });

    // result starts at -1, which no case expects, so a launcher that never assigns it fails the
    // comparison.
    AlertDialog alert;
    int result = -1;

    switch (c.launcher)
    {
        case Launcher::yesNoCancel: result = alert.showYesNoCancel ("Confirm", "Continue?"); break;
        case Launcher::okCancel:    result = alert.showOkCancel ("Warning", "Continue?") ? 1 : 0; break;
        case Launcher::ok:          alert.showOk ("Error", "It failed."); result = 0; break;
    }

    EXPECT_TRUE (shown);
    EXPECT_TRUE (flagWhileShown);
    EXPECT_EQ (result, c.expected);
    EXPECT_FALSE (state->isModalDialogShowing());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

// Each test is named after its case, so case names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P (AlertDialog, AlertDialogResultTest, ::testing::ValuesIn (resultCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (AlertDialogTest, ShowsNothingWhileAnotherModalDialogIsUp)
{
    auto* state = ui::ModalDialogState::getInstance();
    state->setModalDialogShowing (true);
    // The count of top-level windows shows whether any launcher made a window, even one closed at
    // once.
    const auto windowsBefore = juce::TopLevelWindow::getNumTopLevelWindows();

    AlertDialog alert;
    // Refused launchers give the same answers as Cancel: 0 and false.
    EXPECT_EQ (alert.showYesNoCancel ("Confirm", "Continue?"), 0);
    EXPECT_FALSE (alert.showOkCancel ("Warning", "Continue?"));
    alert.showOk ("Error", "It failed.");

    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), windowsBefore);
    EXPECT_TRUE (state->isModalDialogShowing()) << "the outer dialog keeps its flag";

    state->setModalDialogShowing (false);
    pelto_test::dispatchPendingMessages();
}

// The layout, measured on the component alone.
class AlertDialogLayoutTest : public ::testing::Test
{
protected:
    // Throws std::logic_error when the component has no text editor child, which the test reports
    // as a failure.
    static juce::TextEditor& textOf (AlertDialogComponent& alert)
    {
        for (auto* child : alert.getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                return *editor;

        throw std::logic_error ("alert without text");
    }

    // Gives -1 when no button shows the key's localized text.
    static int xOf (AlertDialogComponent& alert, const juce::String& key)
    {
        auto* button = pelto_gui_test::findTextButton (alert, getLocalizedText (key));
        return button != nullptr ? button->getX() : -1;
    }

    static int visibleButtons (AlertDialogComponent& alert)
    {
        int count = 0;

        for (auto* child : alert.getChildren())
            if (dynamic_cast<juce::TextButton*> (child) != nullptr && child->isVisible())
                ++count;

        return count;
    }
};

TEST_F (AlertDialogLayoutTest, ButtonsStand25PixelsUnderTheTextAnd16AboveTheBottom)
{
    // Every dialog type, passed as the numbers 0, 1 and 2.
    for (auto type : { 0, 1, 2 })
    {
        AlertDialogComponent alert (type, "Some changes have not been sync'ed to a device and will be lost. Continue?");
        const auto textHeight = textOf (alert).getTextHeight();

        EXPECT_EQ (alert.getWidth(), 420);
        // The height is a 16-pixel top margin, the text, a 25-pixel gap, the buttons and a
        // 16-pixel bottom margin, so 81 leaves 24 pixels for the button height.
        EXPECT_EQ (alert.getHeight(), textHeight + 81);

        for (auto* child : alert.getChildren())
            if (dynamic_cast<juce::TextButton*> (child) != nullptr)
            {
                EXPECT_EQ (child->getY(), 16 + textHeight + 25);
                EXPECT_EQ (alert.getHeight() - child->getBottom(), 16);
            }
    }
}

TEST_F (AlertDialogLayoutTest, ButtonsOfEachTypeStandInTheirPlaces)
{
    AlertDialogComponent yesNoCancel (AlertDialogComponent::yesNoCancel, "Continue?");
    EXPECT_EQ (visibleButtons (yesNoCancel), 3);
    // The Cancel button stays at x 312 in every type that has one, and the single OK of an ok
    // dialog takes that same place.
    EXPECT_EQ (xOf (yesNoCancel, "CommonYes"), 16);
    EXPECT_EQ (xOf (yesNoCancel, "CommonNo"), 120);
    EXPECT_EQ (xOf (yesNoCancel, "CommonCancel"), 312);

    AlertDialogComponent okCancel (AlertDialogComponent::okCancel, "Continue?");
    EXPECT_EQ (visibleButtons (okCancel), 2);
    EXPECT_EQ (xOf (okCancel, "CommonOK"), 208);
    EXPECT_EQ (xOf (okCancel, "CommonCancel"), 312);

    AlertDialogComponent ok (AlertDialogComponent::ok, "It failed.");
    EXPECT_EQ (visibleButtons (ok), 1);
    EXPECT_EQ (xOf (ok, "CommonOK"), 312);
}

TEST_F (AlertDialogLayoutTest, ALongMessageIsShownWholeAboveTheButtons)
{
    juce::String message;

    for (int line = 1; line <= 12; ++line)
        message << "Line " << line << " of a message far taller than the text area.\n";

    // trimEnd drops the final newline, so the text ends with the twelfth line and not with an
    // empty one.
    AlertDialogComponent alert (AlertDialogComponent::ok, message.trimEnd());
    auto& text = textOf (alert);
    const auto textHeight = text.getTextHeight();

    // The message has to be taller than 56 pixels, or the test would not cover a message that
    // makes the text area grow.
    ASSERT_GT (textHeight, 56);
    EXPECT_GE (text.getHeight(), textHeight) << "the text area must not cut the message off";
    EXPECT_EQ (alert.getHeight(), textHeight + 81);
    EXPECT_EQ (pelto_gui_test::findTextButton (alert, getLocalizedText ("CommonOK"))->getY(), text.getY() + textHeight + 25);
}

TEST_F (AlertDialogLayoutTest, AClickOutsideADialogWindowDoesNothing)
{
    AlertDialogComponent alert (AlertDialogComponent::okCancel, "Continue?");
    auto* ok = pelto_gui_test::findTextButton (alert, getLocalizedText ("CommonOK"));
    ASSERT_NE (ok, nullptr);

    // The component lies in no dialog window, so the click has no modal state to end and must also
    // leave any other modal component alone.
    alert.buttonClicked (ok);   // must neither crash nor end another modal component
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}
}
