#include "platform/RegularFile.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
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
    juce::Random random;

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto newFile = folder.getChildFile ("." + file.getFileName() + "."
                                                  + juce::String::toHexString (random.nextInt64()) + ".new");
        const auto newPath = newFile.getFullPathName().toStdString();
        const FileDescriptor descriptor (::open (newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));

        if (! descriptor.isValid())
        {
            if (errno == EEXIST)
                continue;

            return false;
        }

        if (writeAll (descriptor.get(), static_cast<const char*> (content.getData()), content.getSize())
            && ::fsync (descriptor.get()) == 0
            && ::rename (newPath.c_str(), file.getFullPathName().toRawUTF8()) == 0)
            return true;

        ::unlink (newPath.c_str());
        return false;
    }

    return false;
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
