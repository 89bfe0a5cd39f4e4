#pragma once

// True when an exchange may go on: no device port is known yet, both ports
// are the maker's USB-MIDI driver, or the user pressed OK on the warning
// that they are not.
bool checkUsbMidiDriver();
