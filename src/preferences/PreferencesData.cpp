#include "preferences/PreferencesData.h"

#include "platform/RegularFile.h"
#include "preferences/ListRowHeights.h"
#include "preferences/XmlNestingDepth.h"

#include <climits>
#include <cstdlib>

namespace zarnet_preferences
{
namespace
{
const char* const rootTagName = "PreferencesData";
const char* const valueAttributeName = "Value";

juce::File& userApplicationDataDirectoryOverride()
{
    static juce::File directory;
    return directory;
}

// As the C library's atoi, but a value beyond the int range is clamped
// instead of being undefined.
int parseInt (const juce::String& text)
{
    const auto value = std::strtol (text.toRawUTF8(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int> (value);
}

bool parseBool (const juce::String& text)
{
    const auto first = *text.getCharPointer().findEndOfWhitespace();
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

// A file written by the program holds a dozen elements one level deep; far
// larger or deeper ones are refused before they reach the parser.
constexpr size_t maximumFileSize = 64 * 1024;
constexpr int maximumNestingDepth = 16;

std::unique_ptr<juce::XmlElement> loadDocument (const juce::File& file)
{
    const auto content = platform::readRegularFile (file, maximumFileSize);

    if (! content)
        return nullptr;

    const auto text = content->toString();

    if (nestsDeeperThan (text, maximumNestingDepth))
        return nullptr;

    return juce::parseXML (text);
}

int nearestListRowHeight (int value)
{
    auto nearest = listRowHeights.front();

    for (const auto height : listRowHeights)
        if (std::abs (static_cast<long long> (height) - value) < std::abs (static_cast<long long> (nearest) - value))
            nearest = height;

    return nearest;
}

// X11 keeps window positions and sizes in 16 bits.
int screenCoordinate (int value)
{
    return juce::jlimit (-32768, 32767, value);
}

int screenExtent (int value)
{
    return juce::jlimit (0, 32767, value);
}

struct RangedKey
{
    const char* key;
    int (*bringIntoRange) (int);
};

const RangedKey rangedKeys[] {
    { "ListHeight", nearestListRowHeight },
    { "MainWindowPositionX", screenCoordinate },
    { "MainWindowPositionY", screenCoordinate },
    { "MainWindowWidth", screenExtent },
    { "MainWindowHeight", screenExtent },
};
}

PreferencesData::PreferencesData()
{
    const auto file = getPreferencesFile();

    if (file != juce::File())
        root = loadDocument (file);

    // A missing, malformed or refused file starts an empty store; the next
    // save replaces it.
    if (root == nullptr)
        root = std::make_unique<juce::XmlElement> (rootTagName);

    bringValuesIntoRange();
}

PreferencesData::~PreferencesData()
{
    save();
}

bool PreferencesData::getBool (const juce::String& key, const bool& defaultValue) const
{
    const auto* value = findValue (key);
    return value != nullptr ? parseBool (*value) : defaultValue;
}

int PreferencesData::getInt (const juce::String& key, const int& defaultValue) const
{
    const auto* value = findValue (key);
    return value != nullptr ? parseInt (*value) : defaultValue;
}

juce::String PreferencesData::getString (const juce::String& key, const juce::String& defaultValue) const
{
    const auto* value = findValue (key);
    return value != nullptr ? *value : defaultValue;
}

void PreferencesData::setBool (const juce::String& key, const bool& value)
{
    setValue (key, value ? "1" : "0");
}

void PreferencesData::setInt (const juce::String& key, const int& value)
{
    setValue (key, juce::String (value));
}

void PreferencesData::setString (const juce::String& key, const juce::String& value)
{
    setValue (key, value);
}

void PreferencesData::setBoolIfAbsent (const juce::String& key, const bool& value)
{
    if (findEntry (key) == nullptr)
        setBool (key, value);
}

void PreferencesData::setIntIfAbsent (const juce::String& key, const int& value)
{
    if (findEntry (key) == nullptr)
        setInt (key, value);
}

void PreferencesData::setStringIfAbsent (const juce::String& key, const juce::String& value)
{
    if (findEntry (key) == nullptr)
        setString (key, value);
}

bool PreferencesData::save()
{
    const auto file = getPreferencesFile();

    if (file == juce::File())
        return false;

    return root->writeTo (file);
}

juce::File PreferencesData::getPreferencesFile()
{
    const auto folder = getPreferencesFolder();

    if (folder == juce::File())
        return {};

    return folder.getChildFile ("PreferencesData.xml");
}

juce::File PreferencesData::getPreferencesFolder()
{
    auto base = userApplicationDataDirectoryOverride();

    if (base == juce::File())
        base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    if (base == juce::File())
        return {};

    const auto folder = base.getChildFile ("ZOLN").getChildFile ("Vorami Pelto Digital Vazuzeded");

    if (! folder.isDirectory())
        folder.createDirectory();

    return folder;
}

void PreferencesData::bringValuesIntoRange()
{
    // The readers hand these to JUCE unchecked.
    for (const auto& ranged : rangedKeys)
    {
        if (findValue (ranged.key) == nullptr)
            continue;

        const auto value = getInt (ranged.key, 0);
        const auto inRange = ranged.bringIntoRange (value);

        if (inRange != value)
            setInt (ranged.key, inRange);
    }
}

void PreferencesData::setUserApplicationDataDirectory (const juce::File& directory)
{
    userApplicationDataDirectoryOverride() = directory;
}

juce::XmlElement* PreferencesData::findEntry (const juce::String& key) const
{
    for (auto* child : root->getChildIterator())
        if (child->getTagName().equalsIgnoreCase (key))
            return child;

    return nullptr;
}

const juce::String* PreferencesData::findValue (const juce::String& key) const
{
    if (const auto* entry = findEntry (key))
        if (entry->hasAttribute (valueAttributeName))
            return &entry->getStringAttribute (valueAttributeName);

    return nullptr;
}

void PreferencesData::setValue (const juce::String& key, const juce::String& value)
{
    auto* entry = findEntry (key);

    if (entry == nullptr)
        entry = root->createNewChildElement (key);

    entry->setAttribute (valueAttributeName, value);
}
}
