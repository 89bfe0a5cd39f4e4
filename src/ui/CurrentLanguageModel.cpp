/*
 * Sets up the language, the typeface and the long-lived services at start-up, through static
 * functions working on singletons. detectLanguage fixes the language that later steps read.
 * setUpDefaultTypeface stores the typeface name in FontLibrary, and registerNamedFonts builds
 * every named font from that name, so it must run before runStartupSteps. runStartupSteps fills in
 * missing preferences, creates the services in a fixed order, registers the fonts and applies
 * stored settings. For Japanese only, it also installs translations of JUCE's built-in words.
 */
#include "ui/CurrentLanguageModel.h"

#include "application/ApplicationMenuManager.h"
#include "application/DebugModeModel.h"
#include "application/PreferencesDataUpdater.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataChangeBroadcaster.h"
#include "data/DataEditStatus.h"
#include "data/LastSavedFileStatus.h"
#include "midi/MidiDeviceManager.h"
#include "platform/DesktopTypeface.h"
#include "preferences/PreferencesData.h"
#include "preferences/PreferencesDataChangeBroadcaster.h"
#include "resources/CWQVResource.h"
#include "ui/FontLibrary.h"
#include "ui/ModalDialogState.h"
#include "ui/SelectedUserDelFXStatus.h"
#include "ui/SelectedUserModFXStatus.h"
#include "ui/SelectedUserOscStatus.h"
#include "ui/SelectedUserRevFXStatus.h"

namespace zarnet_application
{
namespace
{
// The family id that every maker message to and from the device carries.
constexpr int peltoDeviceFamilyId = 343;

// The words of JUCE's own widgets (text-editor menu, standard buttons).
const char* const japaneseJuceTranslations =
    "language: Japanese\n"
    "countries: ja\n"
    "\n"
    "\"Cut\" = \"\xe3\x82\xab\xe3\x83\x83\xe3\x83\x88\"\n"
    "\"Copy\" = \"\xe3\x82\xb3\xe3\x83\x94\xe3\x83\xbc\"\n"
    "\"Paste\" = \"\xe3\x83\x9a\xe3\x83\xbc\xe3\x82\xb9\xe3\x83\x88\"\n"
    "\"Delete\" = \"\xe3\x82\xaf\xe3\x83\xaa\xe3\x82\xa2\"\n"
    "\"Select All\" = \"\xe3\x81\x99\xe3\x81\xb9\xe3\x81\xa6\xe3\x82\x92\xe9\x81\xb8\xe6\x8a\x9e\"\n"
    "\"Undo\" = \"\xe5\x85\x83\xe3\x81\xab\xe6\x88\xbb\xe3\x81\x99\"\n"
    "\"Redo\" = \"\xe3\x82\x84\xe3\x82\x8a\xe7\x9b\xb4\xe3\x81\x99\"\n"
    "\"OK\" = \"OK\"\n"
    "\"Cancel\" = \"\xe3\x82\xad\xe3\x83\xa3\xe3\x83\xb3\xe3\x82\xbb\xe3\x83\xab\"\n"
    "\"Yes\" = \"\xe3\x81\xaf\xe3\x81\x84\"\n"
    "\"No\" = \"\xe3\x81\x84\xe3\x81\x84\xe3\x81\x88\"\n";

// One named font: its name in FontLibrary and a size step handed to FontLibrary::getSizeStep, not
// a point size.
struct NamedFont
{
    const char* name;
    int sizeStep;
};

// "TabBarButton" comes twice: the first registration stays.
constexpr NamedFont namedFonts[] = {
    { "ListNumber", 2 },
    { "ListName", 3 },
    { "ListCategory", 2 },
    { "MidiCommunicationDialogStatus", 3 },
    { "MidiCommunicationDialogDetail", 2 },
    { "HeaderModeButton", 0 },
    { "TabBarButton", 0 },
    { "TabBarButton", 2 },
    { "PopupMenu", 2 },
    { "TextButton", 2 },
    { "ImageTextButton", 2 },
    { "Label", 2 },
    { "AlertWindow", 2 },
    { "AlertWindowTitle", 3 },
    { "AlertWindowMessage", 2 },
    { "TabButton", 3 },
    { "DialogText", 4 },
};
}

CurrentLanguageModel::CurrentLanguageModel() = default;

CurrentLanguageModel::~CurrentLanguageModel() = default;

// Reads the singleton's language, which stays english until detectLanguage sets it.
bool CurrentLanguageModel::isJapanese()
{
    return getInstance()->getLanguage() == japanese;
}

void CurrentLanguageModel::detectLanguage()
{
    auto* languageModel = getInstance();
    // Reset to english first, so any value other than "ja", or no value, leaves english.
    languageModel->setLanguage (english);

    if (getLocalizedText ("Common_Language") == "ja")
        languageModel->setLanguage (japanese);
}

void CurrentLanguageModel::setUpDefaultTypeface()
{
    auto* fonts = ui::FontLibrary::getInstance();
    auto* languageModel = getInstance();

    // The desktop is asked for a typeface for the detected language, so detectLanguage must run
    // first.
    const auto typefaceName = platform::getDesktopTypefaceName (isJapanese() ? platform::LanguageId::japanese
                                                                             : platform::LanguageId::englishUnitedStates);
    fonts->setTypefaceName (typefaceName);

    // The default font uses size step 2, the step most named fonts use.
    fonts->setDefaultFont (juce::Font (typefaceName, fonts->getSizeStep (2), juce::Font::plain));

    languageModel->setDefaultTypefaceName (typefaceName);
    // Also set as the default look-and-feel's sans-serif name, so components without
    // DefaultLookAndFeel get the same typeface.
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName (typefaceName);
}

void CurrentLanguageModel::runStartupSteps()
{
    // Defaults come first, so the services created next and the updater below find every key set.
    registerPreferenceDefaults();
    createApplicationSingletons();
    // The MIDI manager exists by now, and its family id is set before any stored port setting is
    // applied.
    midi::MidiDeviceManager::getInstance()->deviceFamilyId = peltoDeviceFamilyId;
    registerNamedFonts();

    zarnet_preferences::PreferencesDataUpdater updater;
    updater.applyMidiPortSettings();
    updater.applyListFontSize();

    installJapaneseJuceTranslations();
    application::ApplicationUndoManager::getInstance()->setMaxNumberOfStoredUnits (2000000, 20);
}

void CurrentLanguageModel::registerPreferenceDefaults()
{
    // Each IfAbsent call writes only a missing key, so values the user has stored survive every
    // start.
    auto* preferences = zarnet_preferences::PreferencesData::getInstance();

    // "WarnBeforeImportingForOtherTarget" has no default here: its readers use true.
    preferences->setBoolIfAbsent ("MidiPortAutoScan", true);
    preferences->setBoolIfAbsent ("AutoReceive", true);
    preferences->setBoolIfAbsent ("WarnBeforeWriting", true);
    preferences->setStringIfAbsent ("MidiInPort", {});
    preferences->setStringIfAbsent ("MidiOutPort", {});
    preferences->setStringIfAbsent ("LastSavedFolder", {});
    preferences->setIntIfAbsent ("ListHeight", 25);
}

void CurrentLanguageModel::createApplicationSingletons()
{
    // Whatever registers with another service is created after it, so that
    // it is released before it.
    CWQVResource::getInstance();
    midi::MidiDeviceManager::getInstance();
    zarnet_preferences::PreferencesData::getInstance();
    application::PreferencesDataChangeBroadcaster::getInstance();
    zarnet_data::DataCenter::getInstance();
    DebugModeModel::readMarkerFiles();
    ui::SelectedUserOscStatus::getInstance();
    ui::SelectedUserModFXStatus::getInstance();
    ui::SelectedUserDelFXStatus::getInstance();
    ui::SelectedUserRevFXStatus::getInstance();
    ui::ModalDialogState::getInstance();
    application::ApplicationUndoManager::getInstance();
    zarnet_menu::ApplicationMenuManager::getInstance();
    data::DataChangeBroadcaster::getInstance();
    application::DataEditStatus::getInstance();
    application::LastSavedFileStatus::getInstance();
}

void CurrentLanguageModel::registerNamedFonts()
{
    auto* fonts = ui::FontLibrary::getInstance();

    // Each font takes the typeface name FontLibrary holds at this moment, so the typeface must be
    // chosen before this runs.
    for (const auto& font : namedFonts)
        fonts->addFont (font.name, juce::Font (fonts->getTypefaceName(), fonts->getSizeStep (font.sizeStep), juce::Font::plain));
}

void CurrentLanguageModel::installJapaneseJuceTranslations()
{
    // English keeps JUCE's built-in English words.
    if (! isJapanese())
        return;

    // Passing false makes key matching case-sensitive; setCurrentMappings takes ownership of the
    // released object.
    juce::LocalisedStrings::setCurrentMappings (
        std::make_unique<juce::LocalisedStrings> (juce::String::fromUTF8 (japaneseJuceTranslations), false).release());
}
}
