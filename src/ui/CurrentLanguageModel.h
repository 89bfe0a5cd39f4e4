#pragma once

#include <juce_events/juce_events.h>

#include "data/Singleton.h"

namespace zarnet_application
{
// The user-interface language and the typeface chosen for it, both fixed by
// start-up, whose steps it runs. Each step creates the services it needs;
// the order of the steps fixes the order in which they are released.
class CurrentLanguageModel : public Singleton<CurrentLanguageModel>,
                             public juce::DeletedAtShutdown
{
public:
    static constexpr int english = 0;
    static constexpr int japanese = 1;

    CurrentLanguageModel();
    ~CurrentLanguageModel() override;

    int getLanguage() const { return language; }
    void setLanguage (int newLanguage) { language = newLanguage; }

    juce::String getDefaultTypefaceName() const { return defaultTypefaceName; }
    void setDefaultTypefaceName (const juce::String& newName) { defaultTypefaceName = newName; }

    // Picks the language from the message table (and so loads it).
    static void detectLanguage();

    // Chooses the desktop's typeface for that language and makes it the
    // default.
    static void setUpDefaultTypeface();

    // Completes the preferences, creates the long-lived services, registers
    // the named fonts, applies the stored settings and sets the undo limits.
    static void runStartupSteps();

    static void registerPreferenceDefaults();
    static void createApplicationSingletons();
    static void registerNamedFonts();
    static void installJapaneseJuceTranslations();

private:
    static bool isJapanese();

    int language = english;
    juce::String defaultTypefaceName;

    JUCE_DECLARE_NON_COPYABLE (CurrentLanguageModel)
};
}
