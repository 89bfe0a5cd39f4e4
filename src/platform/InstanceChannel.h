#pragma once

#include "platform/InstanceChannelListener.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace platform
{
// How a later start of a program hands its command line to the instance
// that runs: a local socket in the user's runtime folder (the temporary
// folder when there is none), named after the program and the user, so that
// no other user's instance is ever reached.
class InstanceChannel
{
public:
    explicit InstanceChannel (const juce::String& programName);

    // Hands the command line to the listening instance; false when none
    // listens.
    bool send (const juce::String& commandLine) const;

    // Starts taking the command lines of later starts. Only the one running
    // instance listens: a socket that an instance that ended left behind is
    // replaced. Null when the channel cannot be opened, another instance
    // listens on it, or something else stands at its path.
    std::unique_ptr<InstanceChannelListener> listen (InstanceChannelListener::Receiver receiver) const;

    juce::File getSocketFile() const;

private:
    juce::String socketPath;
};
}
