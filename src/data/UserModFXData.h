/*
 * The record type of the modulation effect bank; its constants size the bank and label its index
 * errors.
 */
#pragma once

#include "data/UserSlotData.h"

namespace zarnet_data
{
// One slot of the modulation effect bank.
class UserModFXData : public UserSlotData
{
public:
    static constexpr int32_t numSlots = 16;
    static constexpr int32_t moduleCode = kUserUnitModuleModFX;
    // Bank::at prints this line with the rejected index filling %d.
    static constexpr const char* indexErrorFormat = "User modulation fx slot index error: %d\n";

    using UserSlotData::UserSlotData;
    UserModFXData() = default;
    UserModFXData(const UserModFXData&) = default;
    UserModFXData& operator= (const UserModFXData&) = default;
    ~UserModFXData() override = default;
};
}
