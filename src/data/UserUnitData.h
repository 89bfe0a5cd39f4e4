#pragma once

#include "data/Data.h"
#include "file/UserUnitHeader.h"

#include <juce_core/juce_core.h>

namespace zarnet_data
{
// A user unit read from a file: its unit binary (header, payload, 132 zero
// bytes), or an empty binary and the reason it could not be built.
class UserUnitData : public data::Data
{
public:
    UserUnitData();
    UserUnitData(const UserUnitHeader& header, const juce::MemoryBlock& payload);
    UserUnitData(const UserUnitData&) = default;
    UserUnitData& operator= (const UserUnitData&) = default;
    ~UserUnitData() override = default;

    // Platform code times 256 (0x300 for this device); 0 when empty.
    int32_t getPlatform() const;
    // Module code (UserUnitModule); -1 when empty.
    int32_t getModule() const;

    const juce::MemoryBlock& getUnitBinary() const { return unitBinary; }
    const juce::String& getMessage() const { return message; }

private:
    juce::MemoryBlock unitBinary;
    juce::String message;
};
}
