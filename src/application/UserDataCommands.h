#pragma once

// The bodies of the two device commands; both answer true (handled).
bool sendUserDataCommand();
// Asked by the user, a receive over unsent changes first asks whether to
// discard them; the automatic receive at start-up asks nothing.
bool receiveUserDataCommand();
