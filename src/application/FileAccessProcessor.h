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

    // Into the given slot of the pane that took the drop; moduleCode is that
    // pane's module. The slot lies inside the bank.
    ReadError importUserUnitIntoSlot (const juce::File& file, int slotIndex, int moduleCode);

    // Into the tab of the unit's module: the selected row when that tab was
    // current, else the first free slot.
    ReadError importUserUnit (const juce::File& file);
};
}
