#pragma once

#include "data/Singleton.h"

#include <juce_events/juce_events.h>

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
// Runs the exchanges of the two device commands, each job under the
// communication dialog. Message thread only.
class MidiCommunicationManager : public Singleton<MidiCommunicationManager>,
                                 public juce::DeletedAtShutdown
{
public:
    MidiCommunicationManager();
    ~MidiCommunicationManager() override;

    // Writes the set to the device, updating its device slot indices and
    // states; 0 on success, 1 otherwise. deviceChanged tells whether the
    // device may now hold other than what the records held before the job
    // (changed by it, or found changed by an earlier one), whatever its
    // result.
    int writeUserData (zarnet_data::UserData& userData, bool& deviceChanged);

    // Reads the device's slot headers into the set; 0 on success, 1
    // otherwise.
    int receiveUserData (zarnet_data::UserData& userData);

    // Runs the job under the communication dialog; the dialog's result.
    int runProcess (midi::MidiCommunicationProcess& process);

private:
    JUCE_DECLARE_NON_COPYABLE (MidiCommunicationManager)
};
}
