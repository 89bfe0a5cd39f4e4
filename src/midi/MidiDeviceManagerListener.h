#pragma once

namespace midi
{
// Told on the message thread about the device manager's port scans.
class MidiDeviceManagerListener
{
public:
    // A scan has ended, whether or not the device answered.
    virtual void midiDeviceScanFinished() {}

    virtual ~MidiDeviceManagerListener() = default;
};
}
