#pragma once

// The bodies of the two device commands; both answer true (handled).
bool sendUserDataCommand();
// A receive over unsent changes, the automatic one at start-up too, first
// asks whether to discard them.
bool receiveUserDataCommand();
