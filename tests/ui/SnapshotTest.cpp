/*
 * Renders an alert, the import warning, the header and the preferences dialog into PNG files
 * through writeSnapshot, once in English and once in Japanese from the Bool parameter. SetUp asks
 * for the message table's language and then sets up fonts as start-up does. Because a process can
 * load only one table, the half of the suite whose language does not match skips. Each snapshot is
 * only checked for being written; its content is for a person to look at. The Japanese runs also
 * check that the fonts used for chosen captions have a glyph for every character.
 */
#include <gtest/gtest.h>

#include "application/CommandID.h"
#include "application/ImportUserDataWarningComponent.h"
#include "gui_support/GuiTestSupport.h"
#include "platform/VirtualMidiInputPort.h"
#include "platform/VirtualMidiOutputPort.h"
#include "preferences/PreferencesData.h"
#include "resources/CWQVResource.h"
#include "support/TestFolder.h"
#include "ui/AlertDialogComponent.h"
#include "ui/CurrentLanguageModel.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/FontLibrary.h"
#include "ui/HeaderComponent.h"
#include "ui/PreferencesEditComponent.h"

namespace
{
// Receive enabled, send disabled: the header as it is right after start-up.
class StartupCommands : public juce::ApplicationCommandTarget
{
public:
    // The command chain ends at this target; nothing is passed on.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }

    // Both header commands are registered so the command manager knows them in the Header test.
    void getAllCommands (juce::Array<juce::CommandID>& commands) override
    {
        commands.add (zarnet_menu::receiveUserData);
        commands.add (zarnet_menu::sendUserData);
    }

    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        // Every command gets the same caption and category; only the active flag differs, on for
        // receive and off for send.
        info.setInfo ("Command", {}, "MIDI", 0);
        info.setActive (id == zarnet_menu::receiveUserData);
    }

    // Reports success without doing anything, since no command is invoked here.
    bool perform (const InvocationInfo&) override { return true; }
};

// Renders what a user sees of an alert, the header and the preferences dialog
// into PNG files, so that they can be looked at.
class SnapshotTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // When the table already loaded is in the other language, the test skips rather than write
        // English snapshots under a ja name.
        if (! pelto_gui_test::useMessageTableLanguage (isJapanese()))
            GTEST_SKIP() << "the message table's language is fixed per process: run this test on its own";

        // The fonts as start-up sets them up.
        using zarnet_application::CurrentLanguageModel;
        // Same order as the class comment names: detect the language, then the default typeface,
        // then the named fonts.
        CurrentLanguageModel::detectLanguage();
        CurrentLanguageModel::setUpDefaultTypeface();
        CurrentLanguageModel::registerNamedFonts();
    }

    // Bool() yields false then true, so the English run comes first.
    bool isJapanese() const { return GetParam(); }
    // Goes into each file name, for example alert-ja.png.
    juce::String suffix() const { return isJapanese() ? "ja" : "en"; }
};

TEST_P (SnapshotTest, Alert)
{
    const auto message = getLocalizedText ("FileDiscardCheckMessage");
    AlertDialogComponent alert (AlertDialogComponent::yesNoCancel, message);

    // The last argument false keeps the window off the desktop; createComponentSnapshot renders it
    // without showing it.
    juce::DialogWindow window (getLocalizedText ("FileDiscardCheckTitle"), juce::Colours::white, true, false);
    // With JUCE's own title bar the title is drawn by the component and appears in the snapshot.
    window.setUsingNativeTitleBar (false);
    // The content is a local owned by the test, so it is not handed over. The true sizes the
    // window to fit it.
    window.setContentNonOwned (&alert, true);

    const auto file = pelto_gui_test::writeSnapshot (window.createComponentSnapshot (window.getLocalBounds()),
                                                    "alert-" + suffix() + ".png");
    // Only shows the PNG was written; what it shows is for a person to judge.
    EXPECT_GT (file.getSize(), 0);

    if (isJapanese())
    {
        // The Cancel caption uses the TextButton font and the message uses a plain 14-point
        // default font; both must cover the Japanese text.
        EXPECT_TRUE (pelto_gui_test::hasGlyphsFor (ui::FontLibrary::getInstance()->getFont ("TextButton"),
                                                  getLocalizedText ("CommonCancel")));
        EXPECT_TRUE (pelto_gui_test::hasGlyphsFor (juce::Font (14.0f), message)) << "the message's font";
    }
}

TEST_P (SnapshotTest, ImportWarning)
{
    ImportUserDataWarningComponent warning;

    juce::DialogWindow window (getLocalizedText ("ImportUserDataWarningDialogTitle"), juce::Colours::white, true, false);
    window.setUsingNativeTitleBar (false);
    window.setContentNonOwned (&warning, true);

    const auto file = pelto_gui_test::writeSnapshot (window.createComponentSnapshot (window.getLocalBounds()),
                                                    "import-warning-" + suffix() + ".png");
    EXPECT_GT (file.getSize(), 0);
}

TEST_P (SnapshotTest, Header)
{
    // The header sees the start-up state because StartupCommands is the manager's first and only
    // target.
    StartupCommands commands;
    juce::ApplicationCommandManager commandManager;
    commandManager.registerAllCommandsForTarget (&commands);
    commandManager.setFirstCommandTarget (&commands);

    zarnet_ui::DefaultLookAndFeel lookAndFeel;
    // A plain component at 720 by 85 hosts the header in place of a window, with the default look
    // and feel set on it.
    juce::Component window;
    window.setLookAndFeel (&lookAndFeel);
    window.setSize (720, 85);

    {
        // The header lives in its own scope, so it is destroyed while the host and command manager
        // still exist.
        HeaderComponent header (commandManager);
        window.addAndMakeVisible (header);
        header.setBounds (window.getLocalBounds());

        const auto file = pelto_gui_test::writeSnapshot (window.createComponentSnapshot (window.getLocalBounds()),
                                                        "header-" + suffix() + ".png");
        EXPECT_GT (file.getSize(), 0);
    }

    // The host drops its reference before the local look and feel goes out of scope.
    window.setLookAndFeel (nullptr);
}

TEST_P (SnapshotTest, PreferencesDialog)
{
    using zarnet_preferences::PreferencesData;

    pelto_test::TestFolder folder ("snapshot-preferences");
    // Preferences are read from and written to a fresh folder instead of the user's data
    // directory.
    PreferencesData::setUserApplicationDataDirectory (folder.getFile());

    {
        // Virtual MIDI ports under the same name that the port preferences below select.
        platform::VirtualMidiInputPort input ("Pelto digital");
        platform::VirtualMidiOutputPort output ("Pelto digital");

        auto* preferences = PreferencesData::getInstance();
        // Auto scan is off, so the stored input and output names are the port settings in effect.
        preferences->setBool ("MidiPortAutoScan", false);
        preferences->setString ("MidiInPort", "Pelto digital");
        preferences->setString ("MidiOutPort", "Pelto digital");
        preferences->setInt ("ListHeight", 25);

        PreferencesEditComponent content;

        juce::DialogWindow window (getLocalizedText ("PreferencesDialogTitle"), juce::Colours::white, true, false);
        window.setUsingNativeTitleBar (false);
        window.setContentNonOwned (&content, true);

        const auto file = pelto_gui_test::writeSnapshot (window.createComponentSnapshot (window.getLocalBounds()),
                                                        "preferences-" + suffix() + ".png");
        EXPECT_GT (file.getSize(), 0);

        if (isJapanese())
        {
            // Toggle captions and group box titles are drawn in the default font.
            for (const auto* key : { "PreferencesDialogMidiPortManualSetting", "PreferencesDialogGroupOther",
                                     "PreferencesDialogAutoReceive" })
                EXPECT_TRUE (pelto_gui_test::hasGlyphsFor (juce::Font (15.0f), getLocalizedText (key))) << key;

            EXPECT_TRUE (pelto_gui_test::hasGlyphsFor (ui::FontLibrary::getInstance()->getFont ("Label"),
                                                      getLocalizedText ("PreferencesDialogFontSize")));
        }
    }

    // The preferences singleton is deleted and the directory cleared, so no later test keeps
    // working in this folder after it is removed.
    delete PreferencesData::getInstanceWithoutCreating();
    PreferencesData::setUserApplicationDataDirectory ({});
}

// Names the two instances English and Japanese instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P (Language, SnapshotTest, ::testing::Bool(),
                          [] (const auto& info) { return std::string (info.param ? "Japanese" : "English"); });
}
