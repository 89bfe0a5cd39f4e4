/*
 * The record type of the oscillator bank; UserData reads its size, module and error text from
 * these constants.
 */
#pragma once

#include "data/UserSlotData.h"

namespace zarnet_data
{
// One slot of the oscillator bank.
class UserOscData : public UserSlotData
{
public:
    static constexpr int32_t numSlots = 16;
    static constexpr int32_t moduleCode = kUserUnitModuleOsc;
    // Printed through printf by Bank::at, with the rejected index in %d.
    static constexpr const char* indexErrorFormat = "User oscillator slot index error: %d\n";

    using UserSlotData::UserSlotData;
    UserOscData() = default;
    UserOscData(const UserOscData&) = default;
    UserOscData& operator= (const UserOscData&) = default;
    ~UserOscData() override = default;
};
}
