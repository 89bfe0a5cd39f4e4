#pragma once

#include <juce_core/juce_core.h>

#include "file/ReadError.h"

namespace zarnet_application
{
// Reads a unit file and places it into a slot as one undoable step.
class FileAccessProcessor
{
public:
    virtual ~FileAccessProcessor() = default;

    // The file is named by a URI as a drop or the chooser gives it: the
    // path's bytes, which need not be UTF-8, percent-encoded. It is opened
    // by those bytes.

    // Into the given slot of the pane that took the drop; moduleCode is that
    // pane's module. The slot lies inside the bank.
    ReadError importUserUnitIntoSlot (const juce::String& fileUri, int slotIndex, int moduleCode);

    // Into the tab of the unit's module: the selected row when that tab was
    // current, else the first free slot.
    ReadError importUserUnit (const juce::String& fileUri);
};
}
