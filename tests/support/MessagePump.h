#pragma once

#include <functional>

namespace pelto_test
{
// Runs the message loop until the condition holds, for at most limitMs (a
// bound for a broken test, not a time-out under test); answers whether it
// held.
bool pumpMessagesUntil (const std::function<bool()>& condition, int limitMs = 10000);
}
