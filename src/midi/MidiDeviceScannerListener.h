#pragma once

namespace midi
{
// Told on the message thread when a port scan has ended.
class MidiDeviceScannerListener
{
public:
    virtual ~MidiDeviceScannerListener() = default;
    virtual void deviceScanFinished() = 0;
};
}
