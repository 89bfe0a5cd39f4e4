#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace midi
{
class MidiCommunicationProcess;
}

namespace zarnet_data
{
class UserData;
}

namespace zarnet_midi
{
class WriteUserDataProcess;

// Makes the jobs of the two device commands; the caller owns each job, and
// the set must outlive it.
class MidiCommunicationProcessFactory
{
public:
    MidiCommunicationProcessFactory() = default;
    virtual ~MidiCommunicationProcessFactory() = default;

    std::unique_ptr<WriteUserDataProcess> createWriteUserDataProcess (zarnet_data::UserData& userData) const;
    std::unique_ptr<midi::MidiCommunicationProcess> createReceiveUserDataProcess (zarnet_data::UserData& userData) const;

private:
    JUCE_DECLARE_NON_COPYABLE (MidiCommunicationProcessFactory)
};
}
