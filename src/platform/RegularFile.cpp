#include "platform/RegularFile.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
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
}
