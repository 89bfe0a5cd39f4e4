#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
// Whether the program can reach the X display it is to show its windows on
// (DISPLAY). Empty when it can; otherwise one line that says why not.
// Checked before JUCE starts: without a display JUCE's window code crashes
// or waits for ever.
juce::String findDisplayProblem();
}
