#pragma once

#include "midi/MidiDeviceManager.h"

namespace pelto_test
{
// Gives the device manager the family id that start-up gives it, for as long
// as it lives, and then puts the former id back.
class DeviceFamilyOverride
{
public:
    explicit DeviceFamilyOverride(int familyId = 343)
        : manager(midi::MidiDeviceManager::getInstance()),
          savedFamilyId(manager->deviceFamilyId)
    {
        manager->deviceFamilyId = familyId;
    }

    ~DeviceFamilyOverride() { manager->deviceFamilyId = savedFamilyId; }

    DeviceFamilyOverride(const DeviceFamilyOverride&) = delete;
    DeviceFamilyOverride& operator= (const DeviceFamilyOverride&) = delete;

private:
    midi::MidiDeviceManager* const manager;
    const int savedFamilyId;
};
}
