/*
 * Creates the write and receive jobs as unique_ptr owned by the caller. The write job keeps its
 * concrete type so the caller can ask hasChangedDevice.
 */
#include "application/MidiCommunicationProcessFactory.h"

#include "midi/ReceiveUserDataProcess.h"
#include "midi/WriteUserDataProcess.h"

namespace zarnet_midi
{
std::unique_ptr<WriteUserDataProcess>
    MidiCommunicationProcessFactory::createWriteUserDataProcess (zarnet_data::UserData& userData) const
{
    return std::make_unique<WriteUserDataProcess> (userData);
}

std::unique_ptr<midi::MidiCommunicationProcess>
    MidiCommunicationProcessFactory::createReceiveUserDataProcess (zarnet_data::UserData& userData) const
{
    return std::make_unique<ReceiveUserDataProcess> (userData);
}
}
