#pragma once

#include <string>

namespace platform
{
// Which part of a path that leads nowhere stands for a name that is not
// UTF-8: a chooser that cannot name such a file (JUCE's own, which lists
// names as text) hands on U+FFFD for each byte that is not UTF-8, and the
// path it gives leads nowhere.
enum class UnreadablePart
{
    none,
    fileName,
    folderName
};

UnreadablePart findUnreadablePart (const std::string& missingPath);
}
