#include "platform/RegularFile.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
bool writeAll (int descriptor, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (descriptor, data, size);

        if (written < 0 && errno == EINTR)
            continue;

        // A full disk shows first as a short count, then as ENOSPC.
        if (written <= 0)
            return false;

        data += written;
        size -= static_cast<size_t> (written);
    }

    return true;
}

bool existsAtPath (const juce::File& file)
{
    struct stat status {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &status) == 0;
}

const char* const newFileSuffix = ".new";

// ".NAME." + hex digits + ".new": a new file of a replacement of NAME.
bool isNewFileOf (const std::string& entry, const std::string& prefix)
{
    const std::string suffix (newFileSuffix);

    if (entry.size() <= prefix.size() + suffix.size() || entry.compare (0, prefix.size(), prefix) != 0
        || entry.compare (entry.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;

    const auto digits = entry.substr (prefix.size(), entry.size() - prefix.size() - suffix.size());
    return digits.find_first_not_of ("0123456789abcdef") == std::string::npos;
}

// A replacement killed between creating its new file and the rename leaves
// the new file behind.
void removeLeftoverNewFiles (const juce::File& folder, const juce::String& fileName)
{
    const std::unique_ptr<DIR, int (*) (DIR*)> directory (::opendir (folder.getFullPathName().toRawUTF8()), ::closedir);

    if (directory == nullptr)
        return;

    const auto prefix = "." + fileName.toStdString() + ".";

    while (const auto* entry = ::readdir (directory.get()))
    {
        struct stat status {};

        // Only a leftover is removed; one that cannot be is left for the next save.
        if (isNewFileOf (entry->d_name, prefix)
            && ::fstatat (::dirfd (directory.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG (status.st_mode))
            ::unlinkat (::dirfd (directory.get()), entry->d_name, 0);
    }
}

// Makes a rename in the folder last through a power cut. A filesystem
// that cannot sync a folder says so with EINVAL.
bool syncFolder (const juce::File& folder)
{
    const FileDescriptor descriptor (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return descriptor.isValid() && (::fsync (descriptor.get()) == 0 || errno == EINVAL);
}
}

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes)
{
    // Without O_NONBLOCK, opening a FIFO for reading waits for a writer.
    const FileDescriptor descriptor (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));

    if (! descriptor.isValid())
        return std::nullopt;

    struct stat status {};

    if (::fstat (descriptor.get(), &status) != 0 || ! S_ISREG (status.st_mode)
        || static_cast<unsigned long long> (status.st_size) > maxBytes)
        return std::nullopt;

    juce::MemoryBlock content (static_cast<size_t> (status.st_size));
    size_t done = 0;

    while (done < content.getSize())
    {
        const auto got = ::read (descriptor.get(), static_cast<char*> (content.getData()) + done, content.getSize() - done);

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
            return std::nullopt;

        // The file shrank while it was read.
        if (got == 0)
            break;

        done += static_cast<size_t> (got);
    }

    content.setSize (done);
    return content;
}

bool replaceRegularFile (const juce::File& file, const juce::MemoryBlock& content)
{
    const auto folder = file.getParentDirectory();
    removeLeftoverNewFiles (folder, file.getFileName());

    struct stat oldFile {};
    const bool keepsMode = ::lstat (file.getFullPathName().toRawUTF8(), &oldFile) == 0 && S_ISREG (oldFile.st_mode);
    juce::Random random;

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto newFile = folder.getChildFile ("." + file.getFileName() + "."
                                                  + juce::String::toHexString (random.nextInt64()) + newFileSuffix);
        const auto newPath = newFile.getFullPathName().toStdString();
        const FileDescriptor descriptor (::open (newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, keepsMode ? 0600 : 0644));

        if (! descriptor.isValid())
        {
            if (errno == EEXIST)
                continue;

            return false;
        }

        if ((! keepsMode || ::fchmod (descriptor.get(), oldFile.st_mode & 07777) == 0)
            && writeAll (descriptor.get(), static_cast<const char*> (content.getData()), content.getSize())
            && ::fsync (descriptor.get()) == 0
            && ::rename (newPath.c_str(), file.getFullPathName().toRawUTF8()) == 0)
            return syncFolder (folder);

        ::unlink (newPath.c_str());
        return false;
    }

    return false;
}

juce::File followSymbolicLinks (const juce::File& file)
{
    // As many links as the kernel follows in one path.
    constexpr int maximumLinks = 40;
    auto path = file.getFullPathName().toStdString();

    for (int link = 0; link < maximumLinks; ++link)
    {
        struct stat status {};

        if (::lstat (path.c_str(), &status) != 0 || ! S_ISLNK (status.st_mode))
            break;

        char target[PATH_MAX];
        const auto length = ::readlink (path.c_str(), target, sizeof (target));

        if (length <= 0 || static_cast<size_t> (length) == sizeof (target))
            break;

        const std::string next (target, static_cast<size_t> (length));
        path = next.front() == '/' ? next : path.substr (0, path.rfind ('/')) + "/" + next;
    }

    // JUCE folds ".." in a path by its text; the kernel goes up from where a
    // link to a folder leads. The folder is given as the kernel finds it.
    const auto slash = path.rfind ('/');
    const std::unique_ptr<char, void (*) (void*)> folder (::realpath (slash == 0 ? "/" : path.substr (0, slash).c_str(), nullptr),
                                                          std::free);

    if (folder != nullptr)
        path = std::string (folder.get()) + (std::string (folder.get()) == "/" ? "" : "/") + path.substr (slash + 1);

    return juce::File (juce::String::fromUTF8 (path.c_str()));
}

bool moveAside (const juce::File& file, const juce::String& suffix)
{
    if (! existsAtPath (file))
        return false;

    const auto path = file.getFullPathName();

    for (int number = 1; number < 1000; ++number)
    {
        const auto target = path + suffix + (number == 1 ? juce::String() : "-" + juce::String (number));

        if (! existsAtPath (juce::File (target)))
            return ::rename (path.toRawUTF8(), target.toRawUTF8()) == 0;
    }

    return false;
}
}
