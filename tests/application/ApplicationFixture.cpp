#include "ApplicationFixture.h"

#include "application/DebugModeModel.h"
#include "preferences/PreferencesData.h"
#include "resources/CWQVResource.h"
#include "support/MessageLoop.h"
#include "support/MessagePump.h"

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

    folder.getFile().createDirectory();
    zarnet_preferences::PreferencesData::setUserApplicationDataDirectory (folder.getFile());
}

ApplicationFixture::~ApplicationFixture()
{
    if (application != nullptr)
        shutDownApplication();

    zarnet_preferences::PreferencesData::setUserApplicationDataDirectory ({});
    folder.getFile().deleteRecursively();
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
    fill (root);
    ASSERT_TRUE (root.writeTo (preferencesFile()));
}

void ApplicationFixture::startApplication (const juce::String& commandLine)
{
    application = std::make_unique<peltoLibrarianApplication>();
    application->initialise (commandLine);
}

void ApplicationFixture::shutDownApplication()
{
    application->shutdown();
    application.reset();

    // Once the message loop has been told to stop it delivers nothing more.
    if (! juce::MessageManager::getInstance()->hasStopMessageBeenSent())
        pelto_test::dispatchPendingMessages();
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
    const auto root = juce::parseXML (file);

    if (root == nullptr)
        return nullptr;

    if (const auto* entry = root->getChildByName (key))
        return std::make_unique<juce::String> (entry->getStringAttribute ("Value"));

    return nullptr;
}

void whenDialogShows (std::function<void (juce::DialogWindow&)> action)
{
    juce::MessageManager::callAsync ([action]
    {
        if (auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent()))
            action (*window);
        else
            whenDialogShows (action);
    });
}

juce::TextButton* findTextButton (juce::Component& parent, const juce::String& caption)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            if (button->isVisible() && button->getButtonText() == caption)
                return button;

        if (auto* found = findTextButton (*child, caption))
            return found;
    }

    return nullptr;
}

void clickOn (juce::Component& component)
{
    auto* peer = component.getPeer();

    if (peer == nullptr)
    {
        ADD_FAILURE() << "the component is not on the desktop";
        return;
    }

    const auto position = peer->getComponent().getLocalPoint (&component, component.getLocalBounds().getCentre()).toFloat();
    const auto now = juce::Time::currentTimeMillis();

    for (int modifiers : { (int) juce::ModifierKeys::leftButtonModifier, 0 })
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                juce::ModifierKeys (modifiers), juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, now);
}

juce::File writeSnapshot (const juce::Image& image, const juce::String& fileName)
{
    const auto folderName = juce::SystemStats::getEnvironmentVariable ("PELTO_TEST_OUTPUT", {});
    const auto outputFolder = folderName.isNotEmpty()
                                  ? juce::File (folderName)
                                  : juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("pelto-test-output");
    outputFolder.createDirectory();

    const auto file = outputFolder.getChildFile (fileName);
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return file;
}

bool useMessageTableLanguage (bool japanese)
{
    if (CWQVResource::getInstanceWithoutCreating() == nullptr)
        ::setenv ("LC_ALL", japanese ? "ja_JP.UTF-8" : "en_US.UTF-8", 1);

    return getLocalizedText ("Common_Language") == (japanese ? "ja" : "en");
}
}
