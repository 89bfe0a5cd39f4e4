#pragma once

#include "platform/FileDescriptor.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <sys/types.h>

namespace platform
{
// The running instance's end of the instance channel: a thread that accepts
// the later starts one after the other and hands each one's command line,
// read to its end, to the receiver, on this thread.
class InstanceChannelListener : private juce::Thread
{
public:
    using Receiver = std::function<void (const juce::String& commandLine)>;

    // Takes over a socket that listens at socketFile, and a pipe whose write
    // end wakes the thread when the listener goes.
    InstanceChannelListener (FileDescriptor listeningSocket, juce::File socketFile,
                             FileDescriptor wakeReadEnd, FileDescriptor wakeWriteEnd, Receiver receiver);

    // Stops receiving, also in the middle of a command line, and removes the
    // socket file while it is still the one it listened at.
    ~InstanceChannelListener() override;

private:
    void run() override;
    void receiveFrom (const FileDescriptor& connection);

    // Blocks until the descriptor has something to read; false once the
    // listener is going.
    bool waitForInput (const FileDescriptor& descriptor) const;

    FileDescriptor socket;
    juce::File socketFile;
    dev_t socketDevice = 0;
    ino_t socketInode = 0;
    FileDescriptor wakeReader;
    FileDescriptor wakeWriter;
    Receiver receiver;

    JUCE_DECLARE_NON_COPYABLE (InstanceChannelListener)
};
}
