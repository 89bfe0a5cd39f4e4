/*
 * Tells whether a path that does not exist contains U+FFFD, and whether the first one lies in the
 * last name or in a folder name before it.
 */
#include "platform/UnreadableName.h"

#include <sys/stat.h>

namespace platform
{
UnreadablePart findUnreadablePart (const std::string& missingPath)
{
    static const std::string replacementCharacter ("\xef\xbf\xbd");
    struct stat status {};

    // A path that exists, even as a dangling link, is never treated as unreadable.
    if (::lstat (missingPath.c_str(), &status) == 0)
        return UnreadablePart::none;

    const auto found = missingPath.find (replacementCharacter);

    if (found == std::string::npos)
        return UnreadablePart::none;

    return missingPath.find ('/', found) == std::string::npos ? UnreadablePart::fileName : UnreadablePart::folderName;
}
}
