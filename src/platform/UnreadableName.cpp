#include "platform/UnreadableName.h"

#include "platform/Utf8Text.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <string>

namespace platform
{
namespace
{
juce::String readAsWindows1252 (const std::string& bytes)
{
    juce::String text;

    for (const auto byte : bytes)
        text += juce::String::charToString (juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage (static_cast<juce::uint8> (byte)));

    return text;
}

struct FolderCloser { void operator() (DIR* folder) const { ::closedir (folder); } };

// The entry of the folder that the name stands for: itself when it is there
// as UTF-8, else the one whose bytes read as Windows-1252 give the name.
std::string findEntry (const std::string& folder, const juce::String& name)
{
    const auto asUtf8 = name.toStdString();
    struct stat status {};

    if (::lstat ((folder + asUtf8).c_str(), &status) == 0)
        return asUtf8;

    const std::unique_ptr<DIR, FolderCloser> entries (::opendir (folder.c_str()));

    if (entries == nullptr)
        return {};

    while (const auto* entry = ::readdir (entries.get()))
        if (readAsWindows1252 (entry->d_name) == name)
            return entry->d_name;

    return {};
}

bool isWindows1252ReadingOfPathNotInUtf8 (const juce::File& chosen)
{
    std::string path = "/";

    for (const auto& name : juce::StringArray::fromTokens (chosen.getFullPathName(), "/", {}))
    {
        if (name.isEmpty())
            continue;

        const auto entry = findEntry (path, name);

        if (entry.empty())
            return false;

        path += entry + "/";
    }

    path.pop_back();
    struct stat status {};
    return ! textFromUtf8 (path.c_str()) && ::stat (path.c_str(), &status) == 0 && S_ISREG (status.st_mode);
}
}

bool namesUnreadableFile (const juce::File& missing)
{
    constexpr juce::juce_wchar replacementCharacter = 0xfffd;
    return missing.getFullPathName().containsChar (replacementCharacter) || isWindows1252ReadingOfPathNotInUtf8 (missing);
}
}
