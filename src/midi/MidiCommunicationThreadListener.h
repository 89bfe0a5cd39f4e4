#pragma once

namespace midi
{
// Told on the message thread when the job of a communication thread ended.
class MidiCommunicationThreadListener
{
public:
    virtual ~MidiCommunicationThreadListener() = default;
    virtual void communicationThreadFinished() = 0;
};
}
