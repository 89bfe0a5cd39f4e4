/*
 * Closes the owned descriptor on destruction; a move hands it over and leaves -1 behind, so only
 * one owner closes it.
 */
#include "platform/FileDescriptor.h"

#include <unistd.h>

#include <utility>

namespace platform
{
FileDescriptor::FileDescriptor (int descriptorToOwn) : descriptor (descriptorToOwn)
{
}

FileDescriptor::FileDescriptor (FileDescriptor&& other) noexcept
    : descriptor (std::exchange (other.descriptor, -1))
{
}

FileDescriptor::~FileDescriptor()
{
    if (isValid())
        ::close (descriptor);
}
}
