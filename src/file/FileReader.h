#pragma once

#include "file/ReadError.h"

#include <juce_core/juce_core.h>

namespace file
{
// Reads one kind of file into a target that the reader was made for.
class FileReader
{
public:
    virtual ~FileReader() = default;

    virtual ReadError read(const juce::File& file) = 0;
};
}
