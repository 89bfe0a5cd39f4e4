/*
 * Maps each of the four record types to pointers to the matching SysExGenerator builders. A
 * template written over Record can then pick its builders at compile time, for example
 * (generator.*SysExBankMessages<Record>::dump)(slot, record). The primary template is only
 * declared, so a record type without a specialization below fails to compile.
 */
#pragma once

#include "midi/SysExGenerator.h"

namespace zarnet_midi
{
// The generator's builders of one bank, by the bank's record type, for the
// tasks that are written once for all four banks.
template <class Record>
struct SysExBankMessages;

template <>
struct SysExBankMessages<zarnet_data::UserOscData>
{
    // auto takes each builder's exact member-function type. So headerRequest and clear take one
    // slot, swap takes two, and dump takes a slot and this bank's record type.
    static constexpr auto headerRequest = &SysExGenerator::createUserOscSlotHeaderRequest;
    static constexpr auto clear = &SysExGenerator::createClearUserOscSlot;
    static constexpr auto swap = &SysExGenerator::createSwapUserOscSlots;
    static constexpr auto dump = &SysExGenerator::createUserOscDataDump;
};

template <>
struct SysExBankMessages<zarnet_data::UserModFXData>
{
    static constexpr auto headerRequest = &SysExGenerator::createUserModFXSlotHeaderRequest;
    static constexpr auto clear = &SysExGenerator::createClearUserModFXSlot;
    static constexpr auto swap = &SysExGenerator::createSwapUserModFXSlots;
    static constexpr auto dump = &SysExGenerator::createUserModFXDataDump;
};

template <>
struct SysExBankMessages<zarnet_data::UserDelFXData>
{
    static constexpr auto headerRequest = &SysExGenerator::createUserDelFXSlotHeaderRequest;
    static constexpr auto clear = &SysExGenerator::createClearUserDelFXSlot;
    static constexpr auto swap = &SysExGenerator::createSwapUserDelFXSlots;
    static constexpr auto dump = &SysExGenerator::createUserDelFXDataDump;
};

template <>
struct SysExBankMessages<zarnet_data::UserRevFXData>
{
    static constexpr auto headerRequest = &SysExGenerator::createUserRevFXSlotHeaderRequest;
    static constexpr auto clear = &SysExGenerator::createClearUserRevFXSlot;
    static constexpr auto swap = &SysExGenerator::createSwapUserRevFXSlots;
    static constexpr auto dump = &SysExGenerator::createUserRevFXDataDump;
};
}
