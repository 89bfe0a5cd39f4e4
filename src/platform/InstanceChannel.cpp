#include "platform/InstanceChannel.h"

#include "platform/FileDescriptor.h"
#include "platform/Utf8Text.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform
{
namespace
{
// A folder named in bytes that are not UTF-8 cannot be named here: the
// next one is taken.
juce::File getRuntimeFolder()
{
    const auto runtimeFolder = readEnvironmentText ("XDG_RUNTIME_DIR").value_or (juce::String());

    if (juce::File::isAbsolutePath (runtimeFolder) && juce::File (runtimeFolder).isDirectory())
        return juce::File (runtimeFolder);

    const auto temporaryFolder = readEnvironmentText ("TMPDIR").value_or (juce::String());

    if (juce::File::isAbsolutePath (temporaryFolder))
        return juce::File (temporaryFolder);

    return juce::File ("/tmp");
}

bool makeAddress (const juce::String& path, sockaddr_un& address)
{
    const auto* bytes = path.toRawUTF8();
    const auto length = std::strlen (bytes);

    if (length >= sizeof (address.sun_path))
        return false;

    address = {};
    address.sun_family = AF_UNIX;
    std::memcpy (address.sun_path, bytes, length);
    return true;
}

FileDescriptor makeSocket()
{
    return FileDescriptor (::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

// In a shared temporary folder another user could have put a socket of
// their own where ours belongs.
bool peerIsThisUser (const FileDescriptor& connection)
{
    ucred peer {};
    socklen_t size = sizeof (peer);

    return ::getsockopt (connection.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

bool isListenedOn (const sockaddr_un& address)
{
    const auto connection = makeSocket();

    return connection.isValid()
        && (::connect (connection.get(), reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0 || errno != ECONNREFUSED);
}

bool sendAll (const FileDescriptor& connection, const char* data, size_t size)
{
    while (size > 0)
    {
        // The listener may go at any time: that is a failed delivery, not a
        // reason for SIGPIPE to end this program.
        const auto sent = ::send (connection.get(), data, size, MSG_NOSIGNAL);

        if (sent < 0)
        {
            if (errno == EINTR)
                continue;

            return false;
        }

        data += sent;
        size -= static_cast<size_t> (sent);
    }

    return true;
}
}

InstanceChannel::InstanceChannel (const juce::String& programName)
    : socketPath (getRuntimeFolder()
                      .getChildFile (juce::File::createLegalFileName (programName) + "-" + juce::String (::getuid()))
                      .getFullPathName())
{
}

bool InstanceChannel::send (const juce::String& commandLine) const
{
    sockaddr_un address;

    if (! makeAddress (socketPath, address))
        return false;

    const auto connection = makeSocket();

    if (! connection.isValid()
        || ::connect (connection.get(), reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0
        || ! peerIsThisUser (connection))
        return false;

    const auto* text = commandLine.toRawUTF8();
    return sendAll (connection, text, std::strlen (text));
}

std::unique_ptr<InstanceChannelListener> InstanceChannel::listen (InstanceChannelListener::Receiver receiver) const
{
    sockaddr_un address;

    if (! makeAddress (socketPath, address))
        return nullptr;

    auto socket = makeSocket();

    if (! socket.isValid())
        return nullptr;

    // A socket that nobody listens on is what an instance that ended
    // without tidying up left behind. One that is listened on is another
    // instance's, and anything else at the path is not the program's.
    struct stat existing {};

    if (::lstat (address.sun_path, &existing) == 0)
    {
        if (! S_ISSOCK (existing.st_mode) || isListenedOn (address))
            return nullptr;

        ::unlink (address.sun_path);
    }

    if (::bind (socket.get(), reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
        return nullptr;

    int wake[2];

    // Nobody can connect before listen(), so nobody of another user gets in
    // before chmod.
    if (::chmod (address.sun_path, S_IRUSR | S_IWUSR) != 0
        || ::listen (socket.get(), SOMAXCONN) != 0
        || ::pipe2 (wake, O_CLOEXEC) != 0)
    {
        ::unlink (address.sun_path);
        return nullptr;
    }

    return std::make_unique<InstanceChannelListener> (std::move (socket), getSocketFile(), FileDescriptor (wake[0]),
                                                      FileDescriptor (wake[1]), std::move (receiver));
}

juce::File InstanceChannel::getSocketFile() const
{
    return juce::File (socketPath);
}
}
