#include "preferences/PreferencesData.h"

#include "platform/RegularFile.h"
#include "platform/Utf8Text.h"
#include "preferences/ListRowHeights.h"
#include "preferences/XmlDocumentReader.h"
#include "preferences/XmlText.h"

#include <climits>
#include <cstdio>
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
// larger or deeper ones are refused. What the program writes is kept within
// the same bound.
constexpr size_t maximumFileSize = 64 * 1024;
constexpr int maximumNestingDepth = 16;

juce::MemoryBlock writtenForm (const juce::XmlElement& root)
{
    juce::MemoryOutputStream stream;
    root.writeTo (stream);
    return stream.getMemoryBlock();
}

// What the element adds to the written document as a child of the root:
// its own lines, each indented two more, after a line end.
size_t writtenSizeAsChild (const juce::XmlElement& child)
{
    const auto text = child.toString (juce::XmlElement::TextFormat().withoutHeader());
    const auto lines = static_cast<size_t> (text.length() - text.removeCharacters ("\n").length()) + 1;
    return text.getNumBytesAsUTF8() + 2 * lines + 2;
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

    if (file == juce::File() && ! platform::readEnvironmentText ("HOME"))
        std::fprintf (stderr, "PeltoLibrarian: the name of the home folder (HOME) is not UTF-8:"
                              " the preferences are neither read nor saved\n");

    if (file != juce::File())
    {
        root = readFile (file);

        // A refused file may be a hand edit with one typo: the first save
        // moves it aside instead of writing over it.
        refusedFileToMoveAside = root == nullptr && platform::existsAtPath (platform::findFileToReplace (file));
    }

    // A missing, malformed or refused file starts an empty store.
    if (root == nullptr)
        root = std::make_unique<juce::XmlElement> (rootTagName);

    keepWithinReadBound();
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

// An entry without a value reads as missing, and so is filled in too.
void PreferencesData::setBoolIfAbsent (const juce::String& key, const bool& value)
{
    if (findValue (key) == nullptr)
        setBool (key, value);
}

void PreferencesData::setIntIfAbsent (const juce::String& key, const int& value)
{
    if (findValue (key) == nullptr)
        setInt (key, value);
}

void PreferencesData::setStringIfAbsent (const juce::String& key, const juce::String& value)
{
    if (findValue (key) == nullptr)
        setString (key, value);
}

bool PreferencesData::save()
{
    const auto file = getPreferencesFile();

    if (file == juce::File())
        return false;

    // A link to the file, in a folder of dotfiles say, stays a link: the
    // regular file it leads to is set aside and replaced. Any other thing
    // at the path, a link that leads elsewhere among them, is set aside
    // itself and never written through.
    const auto target = platform::findFileToReplace (file);

    if (refusedFileToMoveAside || ! platform::isRegularFileAtPath (target))
    {
        if (platform::existsAtPath (target) && ! platform::moveAside (target, ".bad"))
            return false;

        refusedFileToMoveAside = false;
    }

    keepWithinReadBound();
    return platform::replaceRegularFile (target, writtenForm (*root));
}

std::unique_ptr<juce::XmlElement> PreferencesData::readFile (const juce::File& file)
{
    const auto content = platform::readRegularFile (file, maximumFileSize);
    auto root = content ? XmlDocumentReader::read (*content, maximumNestingDepth) : nullptr;

    // The root's name is never compared: one that would not read back from
    // what is written gives way rather than the entries under it.
    if (root != nullptr && ! XmlDocumentReader::isXmlName (root->getTagName()))
        root->setTagName (rootTagName);

    return root;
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
    {
        // A home folder named in bytes that are not UTF-8 cannot be named:
        // no preferences then, rather than a folder of another name.
        if (! platform::readEnvironmentText ("HOME"))
            return {};

        base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    }

    if (base == juce::File())
        return {};

    const auto folder = base.getChildFile ("ZOLN").getChildFile ("Vorami Pelto Digital Vazuzeded");

    if (! folder.isDirectory())
        folder.createDirectory();

    return folder;
}

void PreferencesData::keepWithinReadBound()
{
    // JUCE writes each character outside ASCII as a character reference, so
    // a file read within the bound can come out far beyond it. Entries are
    // kept in order while they fit; one that does not is dropped and reads
    // as missing.
    for (auto size = writtenForm (*root).getSize(); size > maximumFileSize; size = writtenForm (*root).getSize())
    {
        juce::XmlElement bare (root->getTagName());

        for (int i = 0; i < root->getNumAttributes(); ++i)
            bare.setAttribute (root->getAttributeName (i), root->getAttributeValue (i));

        const auto bareSize = writtenForm (bare).getSize();

        // The root's own attributes or tag name alone are too large: the
        // entries move into a plain root.
        if (bareSize > maximumFileSize)
        {
            auto plainRoot = std::make_unique<juce::XmlElement> (rootTagName);

            while (auto* child = root->getFirstChildElement())
            {
                root->removeChildElement (child, false);
                plainRoot->addChildElement (child);
            }

            root = std::move (plainRoot);
            continue;
        }

        auto budget = maximumFileSize - bareSize;
        juce::Array<juce::XmlElement*> tooLarge;

        for (auto* child : root->getChildIterator())
        {
            const auto childSize = writtenSizeAsChild (*child);

            if (childSize <= budget)
                budget -= childSize;
            else
                tooLarge.add (child);
        }

        // The estimate fell short: the last entry goes.
        if (tooLarge.isEmpty())
            tooLarge.add (root->getChildElement (root->getNumChildElements() - 1));

        for (auto* child : tooLarge)
            root->removeChildElement (child, true);
    }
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
        if (! child->isTextElement() && child->getTagName().equalsIgnoreCase (key))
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

    // A key that is no XML name could not be read back from the file.
    if (entry == nullptr && ! XmlDocumentReader::isXmlName (key))
        return;

    if (entry == nullptr)
        entry = root->createNewChildElement (key);

    entry->setAttribute (valueAttributeName, withXmlCharactersOnly (value));
}
}
