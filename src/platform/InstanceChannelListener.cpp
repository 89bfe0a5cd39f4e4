/*
 * Runs a thread that accepts connections on the listening socket, reads each one to its end and
 * hands the text, read as UTF-8, to the receiver. Every wait polls the wake pipe alongside, so the
 * byte the destructor writes ends both the accept loop and any read. The socket file's device and
 * inode, noted at the start, let the destructor remove the file only while it is still this one.
 */
#include "platform/InstanceChannelListener.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform
{
InstanceChannelListener::InstanceChannelListener (FileDescriptor listeningSocket, juce::File socketFileToRemove,
                                                  FileDescriptor wakeReadEnd, FileDescriptor wakeWriteEnd,
                                                  Receiver receiverToUse)
    : juce::Thread ("InstanceChannelListener"),
      socket (std::move (listeningSocket)),
      socketFile (std::move (socketFileToRemove)),
      wakeReader (std::move (wakeReadEnd)),
      wakeWriter (std::move (wakeWriteEnd)),
      receiver (std::move (receiverToUse))
{
    struct stat status {};

    if (::lstat (socketFile.getFullPathName().toRawUTF8(), &status) == 0)
    {
        socketDevice = status.st_dev;
        socketInode = status.st_ino;
    }

    // Started last, once every member the thread uses has been set.
    startThread();
}

InstanceChannelListener::~InstanceChannelListener()
{
    const char wake = 0;
    // One byte is enough: nothing reads the pipe, so it stays readable for every later poll.
    while (::write (wakeWriter.get(), &wake, 1) < 0 && errno == EINTR)
    {
    }

    // A time-out of -1 waits without limit for run() to return.
    stopThread (-1);

    // Only while it is still this listener's: another instance may have
    // put its own there since. Not juce::File::deleteFile: JUCE takes a
    // socket for a folder.
    struct stat status {};
    const auto path = socketFile.getFullPathName();

    if (::lstat (path.toRawUTF8(), &status) == 0 && status.st_dev == socketDevice && status.st_ino == socketInode)
        ::unlink (path.toRawUTF8());
}

void InstanceChannelListener::run()
{
    while (waitForInput (socket))
    {
        // Connections are handled one at a time on this thread; a failed accept just goes back to
        // waiting.
        const FileDescriptor connection (::accept4 (socket.get(), nullptr, nullptr, SOCK_CLOEXEC));

        if (connection.isValid())
            receiveFrom (connection);
    }
}

void InstanceChannelListener::receiveFrom (const FileDescriptor& connection)
{
    juce::MemoryBlock commandLine;
    char buffer[4096];

    for (;;)
    {
        if (! waitForInput (connection))
            return;

        const auto count = ::read (connection.get(), buffer, sizeof (buffer));

        // End of file means the sender has closed, so the whole command line has arrived.
        if (count == 0)
            break;

        // A start that broke off mid-way delivers nothing.
        if (count < 0)
        {
            if (errno == EINTR)
                continue;

            return;
        }

        commandLine.append (buffer, static_cast<size_t> (count));
    }

    // The receiver runs on this listener thread.
    receiver (juce::String::fromUTF8 (static_cast<const char*> (commandLine.getData()),
                                      static_cast<int> (commandLine.getSize())));
}

bool InstanceChannelListener::waitForInput (const FileDescriptor& descriptor) const
{
    pollfd descriptors[] = { { descriptor.get(), POLLIN, 0 }, { wakeReader.get(), POLLIN, 0 } };

    while (::poll (descriptors, 2, -1) < 0)
        if (errno != EINTR)
            return false;

    // Returns false when woken, even if the descriptor is also ready; a poll error other than
    // EINTR also gives false.
    return descriptors[1].revents == 0;
}
}
