#pragma once

#include <functional>

namespace pelto_test
{
// Delivers every message already posted to the message queue, and the ones
// those deliveries post in turn, for a few rounds (a change of the undo
// history reaches the lists two message-loop turns later). Waits for no
// time-out: it stops as soon as the queue has been worked through.
void dispatchPendingMessages (int rounds = 3);

// Runs the message loop until the condition holds, for at most limitMs (a
// bound for a broken test, not a time-out under test); answers whether it
// held.
bool pumpMessagesUntil (const std::function<bool()>& condition, int limitMs = 10000);
}
