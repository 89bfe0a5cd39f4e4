#pragma once

namespace pelto_test
{
// Delivers every message already posted to the message queue, and the ones
// those deliveries post in turn, for a few rounds (a change of the undo
// history reaches the lists two message-loop turns later). Waits for no
// time-out: it stops as soon as the queue has been worked through.
void dispatchPendingMessages (int rounds = 3);
}
