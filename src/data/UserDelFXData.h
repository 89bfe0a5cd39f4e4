/*
 * One record type of the delay effect bank; its static constants give UserData the bank size,
 * module code and error text.
 */
#pragma once

#include "data/UserSlotData.h"

namespace zarnet_data
{
// One slot of the delay effect bank.
class UserDelFXData : public UserSlotData
{
public:
    static constexpr int32_t numSlots = 8;
    static constexpr int32_t moduleCode = kUserUnitModuleDelFX;
    // A printf format; %d receives the index that Bank::at rejected.
    static constexpr const char* indexErrorFormat = "User delay fx slot index error: %d\n";

    using UserSlotData::UserSlotData;
    UserDelFXData() = default;
    UserDelFXData(const UserDelFXData&) = default;
    UserDelFXData& operator= (const UserDelFXData&) = default;
    ~UserDelFXData() override = default;
};
}
