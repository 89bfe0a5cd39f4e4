#pragma once

#include "data/Singleton.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace zarnet_preferences
{
// The user's settings, kept as one XML element per key (tag = key, compared
// without regard to case) with its value in the attribute "Value". Loaded
// when created, written back by save() and when deleted at shutdown.
class PreferencesData : public Singleton<PreferencesData>,
                        public juce::DeletedAtShutdown
{
public:
    PreferencesData();
    ~PreferencesData() override;

    bool getBool (const juce::String& key, const bool& defaultValue) const;
    int getInt (const juce::String& key, const int& defaultValue) const;
    juce::String getString (const juce::String& key, const juce::String& defaultValue) const;

    void setBool (const juce::String& key, const bool& value);
    void setInt (const juce::String& key, const int& value);
    void setString (const juce::String& key, const juce::String& value);

    void setBoolIfAbsent (const juce::String& key, const bool& value);
    void setIntIfAbsent (const juce::String& key, const int& value);
    void setStringIfAbsent (const juce::String& key, const juce::String& value);

    bool save();

    // The document a start reads from the file: nothing when the file is
    // missing, too large, not a regular file or refused.
    static std::unique_ptr<juce::XmlElement> readFile (const juce::File& file);

    // Both create the preferences folder when it is missing.
    static juce::File getPreferencesFile();
    static juce::File getPreferencesFolder();

    // The folder that stands for the user's application-data folder; an
    // empty File (the default) means the system's own. Tests point it at a
    // temporary folder.
    static void setUserApplicationDataDirectory (const juce::File& directory);

private:
    juce::XmlElement* findEntry (const juce::String& key) const;
    const juce::String* findValue (const juce::String& key) const;
    void setValue (const juce::String& key, const juce::String& value);
    void keepWithinReadBound();
    void bringValuesIntoRange();

    std::unique_ptr<juce::XmlElement> root;
    bool refusedFileToMoveAside = false;

    JUCE_DECLARE_NON_COPYABLE (PreferencesData)
};
}
