#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace pelto_gui_test
{
// Drops the files on the window at the screen position as a file manager
// does: through the X server's drag-and-drop protocol (XDND), from a
// connection of its own to the display. True once the window has reported
// the drop finished within the bound.
bool dropFilesOnWindow (const std::string& displayName, const juce::String& windowId,
                        juce::Point<int> screenPosition, const juce::Array<juce::File>& files,
                        int boundMilliseconds = 20000);
}
