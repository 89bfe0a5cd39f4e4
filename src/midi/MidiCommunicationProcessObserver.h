#pragma once

namespace midi
{
// Told on the message thread after a job's progress or texts changed; reads
// the current values from the process.
class MidiCommunicationProcessObserver
{
public:
    virtual ~MidiCommunicationProcessObserver() = default;
    virtual void communicationProcessChanged() = 0;
};
}
