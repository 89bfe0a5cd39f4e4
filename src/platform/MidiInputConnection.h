#pragma once

namespace platform
{
// An open input port. Destroying it closes the port; no call reaches the
// sink once the destructor has returned.
class MidiInputConnection
{
public:
    virtual ~MidiInputConnection() = default;

    // True when the port's driver answers this close attempt with "still
    // playing"; the close is then to be tried again.
    virtual bool refusesClose() { return false; }
};
}
