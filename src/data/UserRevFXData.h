/*
 * The record type of the reverb effect bank; its constants give the bank size, module and error
 * line.
 */
#pragma once

#include "data/UserSlotData.h"

namespace zarnet_data
{
// One slot of the reverb effect bank.
class UserRevFXData : public UserSlotData
{
public:
    static constexpr int32_t numSlots = 8;
    static constexpr int32_t moduleCode = kUserUnitModuleRevFX;
    // This is the format string for an out-of-range index in Bank::at; %d is the index.
    static constexpr const char* indexErrorFormat = "User reverb fx slot index error: %d\n";

    using UserSlotData::UserSlotData;
    UserRevFXData() = default;
    UserRevFXData(const UserRevFXData&) = default;
    UserRevFXData& operator= (const UserRevFXData&) = default;
    ~UserRevFXData() override = default;
};
}
