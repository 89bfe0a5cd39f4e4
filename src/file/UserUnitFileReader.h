#pragma once

#include "file/FileReader.h"

namespace zarnet_data
{
class UserUnitData;
}

namespace zarnet_file
{
class ZipUserUnitFileReader;

// Reads a unit file into a UserUnitData that the caller owns; made on the
// stack for one read. The target changes only when the read succeeds.
class UserUnitFileReader : public file::FileReader
{
public:
    explicit UserUnitFileReader(zarnet_data::UserUnitData& target);

    ReadError read(const juce::File& file) override;

    // The same for the bytes of a unit file that was opened elsewhere, by
    // a path that a juce::File cannot name.
    ReadError read(juce::MemoryBlock archive);

private:
    ReadError read(ZipUserUnitFileReader& reader);

    zarnet_data::UserUnitData* target;
};
}
