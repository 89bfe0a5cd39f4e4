#pragma once

// The bodies of the two device commands; both answer true (handled).
bool sendUserDataCommand();
bool receiveUserDataCommand();
