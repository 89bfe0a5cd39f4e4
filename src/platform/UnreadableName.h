#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
// Whether a file that is not there stands for one whose name is not UTF-8,
// which JUCE hands on under another name: with U+FFFD for each byte that is
// not UTF-8 (a dropped file, an argument), or read as Windows-1252 (the
// desktop chooser's answer, when it is not UTF-8). For the latter, the
// Windows-1252 reading must lead to a file whose path is not UTF-8.
bool namesUnreadableFile (const juce::File& missing);
}
