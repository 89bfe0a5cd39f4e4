#pragma once

#include <juce_events/juce_events.h>

#include "data/Singleton.h"

namespace zarnet_application
{
// The user-interface language and the typeface chosen for it, both fixed by
// start-up.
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

private:
    int language = english;
    juce::String defaultTypefaceName;

    JUCE_DECLARE_NON_COPYABLE (CurrentLanguageModel)
};
}
