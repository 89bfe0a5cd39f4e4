#include "platform/RegularFile.h"
#include "platform/Utf8Text.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/file.h>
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

const char* const newFileSuffix = ".new";
constexpr size_t newFileDigits = 16;

// ".NAME." + 16 lowercase hex digits + ".new": a new file of a replacement
// of NAME, and nothing else.
bool isNewFileOf (const std::string& entry, const std::string& prefix)
{
    const std::string suffix (newFileSuffix);

    if (entry.size() != prefix.size() + newFileDigits + suffix.size() || entry.compare (0, prefix.size(), prefix) != 0
        || entry.compare (entry.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;

    return entry.find_first_not_of ("0123456789abcdef", prefix.size()) == entry.size() - suffix.size();
}

// A replacement killed between creating its new file and the rename leaves
// the new file behind. One whose replacement is under way, here or on
// another machine with the same home folder, is locked by its writer.
void removeLeftoverNewFiles (const juce::File& folder, const juce::String& fileName)
{
    const std::unique_ptr<DIR, int (*) (DIR*)> directory (::opendir (folder.getFullPathName().toRawUTF8()), ::closedir);

    if (directory == nullptr)
        return;

    const auto prefix = "." + fileName.toStdString() + ".";
    const auto folderDescriptor = ::dirfd (directory.get());

    while (const auto* entry = ::readdir (directory.get()))
    {
        if (! isNewFileOf (entry->d_name, prefix))
            continue;

        // Nothing but a regular file is opened, as opening a device can act
        // on it.
        struct stat named {};

        if (::fstatat (folderDescriptor, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || ! S_ISREG (named.st_mode))
            continue;

        // A shared lock is enough to see the writer's, and needs no write
        // access where locks go over the network.
        const FileDescriptor leftover (::openat (folderDescriptor, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {};

        // Only a leftover is removed; one that cannot be is left for the next save.
        if (leftover.isValid() && ::fstat (leftover.get(), &opened) == 0 && named.st_dev == opened.st_dev
            && named.st_ino == opened.st_ino && ::flock (leftover.get(), LOCK_SH | LOCK_NB) == 0
            && ::fstatat (folderDescriptor, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat (folderDescriptor, entry->d_name, 0);
    }
}

// What flock says on a filesystem without working locks: NFS without a
// reachable lock manager, or a filesystem that has no flock.
bool hasNoWorkingLocks (int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

// A path as the kernel gave it, when the program can name it exactly.
std::optional<juce::File> fileNamed (const std::string& path)
{
    if (const auto text = textFromUtf8 (path.data(), path.size()))
        return juce::File (*text);

    return std::nullopt;
}

// Takes the free name with an empty thing of the kind that a rename may put
// the thing at the path over (a folder for a folder, a file for anything
// else), then renames onto it. Making it fails when the name is taken, so
// two copies of the program never take one name; the rename replaces only
// what was made here, and a folder only while it is empty.
bool renameOntoTakenName (const char* from, const char* to)
{
    struct stat status {};

    if (::lstat (from, &status) != 0)
        return false;

    if (S_ISDIR (status.st_mode))
    {
        if (::mkdir (to, 0700) != 0)
            return false;

        if (::rename (from, to) == 0)
            return true;

        const auto error = errno;
        ::rmdir (to);
        errno = error;
        return false;
    }

    struct stat madeStatus {};

    {
        // Closed before the rename: NFS keeps a file renamed over while it is
        // open under a name of its own.
        const FileDescriptor made (::open (to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));

        if (! made.isValid())
            return false;

        if (::fstat (made.get(), &madeStatus) != 0)
        {
            ::unlink (to);
            return false;
        }
    }

    // Only the file made here is renamed over or removed again; should
    // another program have put something in its place, that stays.
    const auto stillMadeHere = [&]
    {
        struct stat named {};
        return ::lstat (to, &named) == 0 && named.st_dev == madeStatus.st_dev && named.st_ino == madeStatus.st_ino;
    };

    if (! stillMadeHere())
    {
        errno = EEXIST;
        return false;
    }

    if (::rename (from, to) == 0)
        return true;

    const auto error = errno;

    if (stillMadeHere())
        ::unlink (to);

    errno = error;
    return false;
}

// A rename that never replaces what is at the new name. Where the filesystem
// has no such rename (NFS says EINVAL), the thing gets a second name and
// loses the first; where it has no second names either (many FUSE mounts,
// and a folder never takes one), it is renamed onto the name taken for it.
// EEXIST: the name is taken.
bool renameWithoutReplacing (const char* from, const char* to)
{
    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;

    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;

    if (::link (from, to) == 0)
        return ::unlink (from) == 0;

    if (errno == EEXIST)
        return false;

    return renameOntoTakenName (from, to);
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
    return readRegularFile (file.getFullPathName().toStdString(), maxBytes);
}

std::optional<juce::MemoryBlock> readRegularFile (const std::string& path, size_t maxBytes)
{
    // Opening a device can act on it (a tape rewinds): only a regular file
    // is opened. A zero byte would end the path early, naming another file.
    struct stat found {};

    if (path.find ('\0') != std::string::npos || ::stat (path.c_str(), &found) != 0 || ! S_ISREG (found.st_mode))
        return std::nullopt;

    // Without O_NONBLOCK, opening a FIFO for reading waits for a writer.
    const FileDescriptor descriptor (::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));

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
    struct stat oldFile {};
    const auto path = file.getFullPathName().toStdString();
    const bool replacesFile = ::lstat (path.c_str(), &oldFile) == 0;

    if (replacesFile && ! S_ISREG (oldFile.st_mode))
        return false;

    const auto folder = file.getParentDirectory();
    removeLeftoverNewFiles (folder, file.getFileName());
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Names drawn from the clock made a fuzzer's coverage depend on how
    // busy the machine was: under a fuzzer they repeat from run to run.
    juce::Random random (1);
#else
    juce::Random random;
#endif

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        char digits[newFileDigits + 1];
        std::snprintf (digits, sizeof (digits), "%016llx", static_cast<unsigned long long> (random.nextInt64()));
        const auto newPath = folder.getChildFile ("." + file.getFileName() + "." + juce::String (digits) + newFileSuffix).getFullPathName().toStdString();
        const FileDescriptor descriptor (::open (newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacesFile ? 0600 : 0644));

        if (! descriptor.isValid())
        {
            if (errno == EEXIST)
                continue;

            return false;
        }

        // Held until the rename, so that another program's clean-up leaves
        // the file alone; one that took it first has removed it. Where the
        // filesystem has no working locks (NFS without its lock manager),
        // the file goes on without one: a clean-up leaves alone any file it
        // cannot lock.
        struct stat created {};

        if ((::flock (descriptor.get(), LOCK_EX) != 0 && ! hasNoWorkingLocks (errno)) || ::fstat (descriptor.get(), &created) != 0)
        {
            ::unlink (newPath.c_str());
            return false;
        }

        if (created.st_nlink == 0)
            continue;

        // Saved by root in a user's home, the file stays the user's. Only
        // root may give a file away, and some filesystems (FUSE, CIFS mounts)
        // refuse any owner or mode: the save goes on. The owner must be able
        // to read the file at the next start. The mode comes after the owner,
        // whose change clears the set-id bits.
        if (replacesFile)
        {
            ::fchown (descriptor.get(), oldFile.st_uid, oldFile.st_gid);
            ::fchmod (descriptor.get(), (oldFile.st_mode & 07777) | S_IRUSR);
        }

        if (writeAll (descriptor.get(), static_cast<const char*> (content.getData()), content.getSize())
            && ::fsync (descriptor.get()) == 0
            && ::rename (newPath.c_str(), path.c_str()) == 0)
            return syncFolder (folder);

        ::unlink (newPath.c_str());
        return false;
    }

    return false;
}

juce::File findFileToReplace (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    struct stat status {};

    if (::lstat (path.c_str(), &status) != 0 || ! S_ISLNK (status.st_mode))
        return file;

    if (::stat (path.c_str(), &status) == 0)
    {
        if (! S_ISREG (status.st_mode))
            return file;

        const std::unique_ptr<char, void (*) (void*)> resolved (::realpath (path.c_str(), nullptr), std::free);
        return resolved != nullptr ? fileNamed (resolved.get()).value_or (file) : file;
    }

    // The kernel refuses the path (a loop, more links than it follows,
    // folder links among them, a trailing slash after a file, no
    // permission): only a name not there yet is looked for further.
    if (errno != ENOENT)
        return file;

    // The links are followed one by one to the name not there yet. Each step
    // is a path the kernel resolves itself.
    constexpr int maximumLinks = 40;
    auto next = path;

    for (int link = 0;; ++link)
    {
        if (::lstat (next.c_str(), &status) != 0)
        {
            if (errno != ENOENT)
                return file;

            break;
        }

        if (! S_ISLNK (status.st_mode) || link == maximumLinks)
            return file;

        char target[PATH_MAX];
        const auto length = ::readlink (next.c_str(), target, sizeof (target));

        if (length <= 0 || static_cast<size_t> (length) == sizeof (target))
            return file;

        const std::string leadsTo (target, static_cast<size_t> (length));
        next = leadsTo.front() == '/' ? leadsTo : next.substr (0, next.rfind ('/')) + "/" + leadsTo;
    }

    const auto slash = next.rfind ('/');
    const auto name = next.substr (slash + 1);

    if (name.empty() || name == "." || name == "..")
        return file;

    // JUCE folds ".." in a path by its text; the kernel goes up from where a
    // link to a folder leads. The folder is given as the kernel finds it, and
    // the kernel opens it as a folder without the name in it.
    const std::unique_ptr<char, void (*) (void*)> folder (::realpath (slash == 0 ? "/" : next.substr (0, slash).c_str(), nullptr),
                                                          std::free);

    if (folder == nullptr)
        return file;

    const FileDescriptor opened (::open (folder.get(), O_PATH | O_DIRECTORY | O_CLOEXEC));

    if (! opened.isValid() || ::fstatat (opened.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        return file;

    const std::string folderPath (folder.get());
    return fileNamed ((folderPath == "/" ? std::string() : folderPath) + "/" + name).value_or (file);
}

bool existsAtPath (const juce::File& file)
{
    struct stat status {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &status) == 0;
}

bool isRegularFileAtPath (const juce::File& file)
{
    struct stat status {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISREG (status.st_mode);
}

bool moveAside (const juce::File& file, const juce::String& suffix)
{
    if (! existsAtPath (file))
        return false;

    const auto path = file.getFullPathName();

    for (int number = 1; number < 1000; ++number)
    {
        const auto target = path + suffix + (number == 1 ? juce::String() : "-" + juce::String (number));

        // Another program may take the name at any moment: only the rename
        // itself can tell that it is free.
        if (renameWithoutReplacing (path.toRawUTF8(), target.toRawUTF8()))
            return true;

        if (errno != EEXIST)
            return false;
    }

    return false;
}
}
