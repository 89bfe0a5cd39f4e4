/*
 * Gives each test its own preferences folder, a MIDI scanner reply wait taken from the test clock,
 * and a preferences file written before the program starts. startApplication and
 * shutDownApplication bracket the program's own initialise and shutdown. Shutdown then delivers
 * pending messages and deletes DeletedAtShutdown objects, so the next test starts without them.
 * The destructor shuts down a program still running and resets the global folder and wait. The
 * language fixture also saves and restores LC_ALL, and skips when the message table's language
 * cannot be chosen.
 */
#include "ApplicationFixture.h"

#include "application/DebugModeModel.h"
#include "gui_support/GuiTestSupport.h"
#include "midi/MidiDeviceManager.h"
#include "preferences/PreferencesData.h"
#include "support/MessageLoop.h"

#include <cstdlib>

namespace pelto_app_test
{
namespace
{
juce::JUCEApplicationBase* createApplication()
{
    return std::make_unique<peltoLibrarianApplication>().release();
}
}

ApplicationFixture::ApplicationFixture()
{
    // As in the program itself, JUCE then sets up X11 as for a standalone
    // application (thread support, its own X error handlers).
    juce::JUCEApplicationBase::createInstance = &createApplication;

    zarnet_preferences::PreferencesData::setUserApplicationDataDirectory (folder.getFile());
    midi::MidiDeviceManager::setScannerReplyWait (clock.replyWait());
    // Every test therefore starts with a file holding only AutoReceive off, unless it stores or
    // removes preferences itself.
    storePreferences ({});
}

ApplicationFixture::~ApplicationFixture()
{
    // A test that already shut down has left application null, so the program is never shut down
    // twice.
    if (application != nullptr)
        shutDownApplication();

    midi::MidiDeviceManager::setScannerReplyWait ({});
    zarnet_preferences::PreferencesData::setUserApplicationDataDirectory ({});
}

juce::File ApplicationFixture::preferencesFolder()
{
    return zarnet_preferences::PreferencesData::getPreferencesFolder();
}

juce::File ApplicationFixture::preferencesFile()
{
    return zarnet_preferences::PreferencesData::getPreferencesFile();
}

void ApplicationFixture::storePreferences (const std::function<void (juce::XmlElement&)>& fill)
{
    juce::XmlElement root ("PreferencesData");

    if (fill)
        fill (root);

    // A receive at start-up would put its dialog up in every test.
    const auto storesAutoReceive = [&root]
    {
        // The tag is matched in any case, so a fill that stores AutoReceive with any value keeps
        // its own.
        for (const auto* entry : root.getChildIterator())
            if (entry->getTagName().equalsIgnoreCase ("AutoReceive"))
                return true;

        return false;
    };

    if (! storesAutoReceive())
        root.createNewChildElement ("AutoReceive")->setAttribute ("Value", "0");

    ASSERT_TRUE (root.writeTo (preferencesFile()));
}

void ApplicationFixture::removeStoredPreferences()
{
    ASSERT_TRUE (preferencesFile().deleteFile());
}

void ApplicationFixture::startApplication (const juce::String& commandLine)
{
    application = std::make_unique<peltoLibrarianApplication>();
    application->initialise (commandLine);
}

void ApplicationFixture::shutDownApplication()
{
    // The program's shutdown runs while its object still exists; only afterwards is the object
    // freed.
    application->shutdown();
    application.reset();

    // Once the message loop has been told to stop it delivers nothing more.
    if (! juce::MessageManager::getInstance()->hasStopMessageBeenSent())
        pelto_test::dispatchPendingMessages();
    // This runs after the pending messages, so messages still queued can reach these objects
    // before they are deleted.
    juce::DeletedAtShutdown::deleteAll();

    // The debug-mode model lives as long as the process; the next test
    // starts without it.
    delete zarnet_application::DebugModeModel::getInstanceWithoutCreating();
}

bool ApplicationFixture::waitForStartupToFinish()
{
    return pelto_test::pumpMessagesUntil ([this] { return application->getStartupProcess().isDone(); });
}

std::unique_ptr<juce::String> readStoredValue (const juce::File& file, const juce::String& key)
{
    // A missing or unparsable file gives null, the same as an absent key, so callers cannot tell
    // the two apart.
    const auto root = juce::parseXML (file);

    if (root == nullptr)
        return nullptr;

    // Only a direct child whose tag equals the key counts, and an entry without a Value attribute
    // yields an empty string rather than null.
    if (const auto* entry = root->getChildByName (key))
        return std::make_unique<juce::String> (entry->getStringAttribute ("Value"));

    return nullptr;
}

void ApplicationLanguageFixture::SetUp()
{
    // The old LC_ALL is kept, or its absence noted, so TearDown can put the environment back
    // exactly.
    if (const auto* value = std::getenv ("LC_ALL"))
        previousLocale = value;

    if (! pelto_gui_test::useMessageTableLanguage (GetParam()))
        GTEST_SKIP() << "the message table's language is fixed per process: run this test on its own";
}

void ApplicationLanguageFixture::TearDown()
{
    if (application != nullptr)
        shutDownApplication();

    // The mappings are dropped before the locale is restored, so a later test in the same process
    // starts with none set.
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    if (previousLocale)
        ::setenv ("LC_ALL", previousLocale->c_str(), 1);
    else
        ::unsetenv ("LC_ALL");
}
}
