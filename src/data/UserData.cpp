/*
 * Holds the four banks of slot records and gives index-checked access to them through one set of
 * templates keyed by record type. bank<Record>() picks the member bank, Bank::at bounds the index
 * against Record::numSlots, and the named per-bank methods forward to the templates. The templates
 * are defined only here, so the macro below instantiates them for the four record types that other
 * code uses. Assignment copies slots and uncertain swaps bank by bank and leaves each spare where
 * it is.
 */
#include "data/UserData.h"

#include <cstdio>

namespace zarnet_data
{
template <class Record>
Record& UserData::Bank<Record>::at(int32_t index)
{
    // The unsigned casts reject negative and too-large indices in one test: -1 becomes 4294967295,
    // which is not below 16.
    if (static_cast<uint32_t>(index) < static_cast<uint32_t>(Record::numSlots))
        return slots[static_cast<size_t>(index)];

    // A bad index is reported with Record's own format, and the spare is returned so that callers
    // still get a usable reference; writes through it never reach a real slot.
    std::printf(Record::indexErrorFormat, index);
    return spare;
}

template <class Record>
const Record& UserData::Bank<Record>::at(int32_t index) const
{
    // The const overload reuses the non-const one, which changes nothing apart from returning the
    // reference.
    return const_cast<Bank*>(this)->at(index);
}

template <class Record>
int32_t UserData::Bank<Record>::findFree() const
{
    // Scans from slot 0, so the lowest empty index wins; -1 means no slot is empty.
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].getState() == kUserSlotStateEmpty)
            return static_cast<int32_t>(i);

    return -1;
}

template <class Record>
void UserData::Bank<Record>::assignSlots(const Bank& other)
{
    // The spare is left alone on purpose, which is how UserData's assignment keeps the
    // destination's spares.
    slots = other.slots;
    uncertainSwap = other.uncertainSwap;
}

// Only these four specializations exist, so bank<Record>() is available only for the four record
// types.
template <>
UserData::Bank<UserOscData>& UserData::bank<UserOscData>() { return oscBank; }
template <>
UserData::Bank<UserModFXData>& UserData::bank<UserModFXData>() { return modFXBank; }
template <>
UserData::Bank<UserDelFXData>& UserData::bank<UserDelFXData>() { return delFXBank; }
template <>
UserData::Bank<UserRevFXData>& UserData::bank<UserRevFXData>() { return revFXBank; }

template <class Record>
const UserData::Bank<Record>& UserData::bank() const
{
    return const_cast<UserData*>(this)->bank<Record>();
}

template <class Record>
Record& UserData::getData(int32_t index)
{
    return bank<Record>().at(index);
}

template <class Record>
const Record& UserData::getData(int32_t index) const
{
    return bank<Record>().at(index);
}

template <class Record>
int32_t UserData::findFreeSlot() const
{
    return bank<Record>().findFree();
}

template <class Record>
std::optional<UncertainSwap> UserData::getUncertainSwap() const
{
    return bank<Record>().uncertainSwap;
}

template <class Record>
void UserData::setUncertainSwap(std::optional<UncertainSwap> swap)
{
    bank<Record>().uncertainSwap = swap;
}

// Explicit instantiations for one record type; they let other translation units call the templates
// declared in the header.
#define PELTO_INSTANTIATE_USER_DATA(Record)                                             \
    template Record& UserData::getData<Record>(int32_t);                                \
    template const Record& UserData::getData<Record>(int32_t) const;                    \
    template int32_t UserData::findFreeSlot<Record>() const;                            \
    template std::optional<UncertainSwap> UserData::getUncertainSwap<Record>() const;   \
    template void UserData::setUncertainSwap<Record>(std::optional<UncertainSwap>);

PELTO_INSTANTIATE_USER_DATA(UserOscData)
PELTO_INSTANTIATE_USER_DATA(UserModFXData)
PELTO_INSTANTIATE_USER_DATA(UserDelFXData)
PELTO_INSTANTIATE_USER_DATA(UserRevFXData)

#undef PELTO_INSTANTIATE_USER_DATA

UserData& UserData::operator= (const UserData& other)
{
    // Self-assignment would copy each bank onto itself, so it is skipped.
    if (this != &other)
    {
        oscBank.assignSlots(other.oscBank);
        modFXBank.assignSlots(other.modFXBank);
        delFXBank.assignSlots(other.delFXBank);
        revFXBank.assignSlots(other.revFXBank);
    }
    return *this;
}

// Each named accessor is the template call for its bank, including the out-of-range handling.
UserOscData& UserData::getOscData(int32_t index) { return getData<UserOscData>(index); }
UserModFXData& UserData::getModFXData(int32_t index) { return getData<UserModFXData>(index); }
UserDelFXData& UserData::getDelFXData(int32_t index) { return getData<UserDelFXData>(index); }
UserRevFXData& UserData::getRevFXData(int32_t index) { return getData<UserRevFXData>(index); }

const UserOscData& UserData::getOscData(int32_t index) const { return getData<UserOscData>(index); }
const UserModFXData& UserData::getModFXData(int32_t index) const { return getData<UserModFXData>(index); }
const UserDelFXData& UserData::getDelFXData(int32_t index) const { return getData<UserDelFXData>(index); }
const UserRevFXData& UserData::getRevFXData(int32_t index) const { return getData<UserRevFXData>(index); }

int32_t UserData::findFreeOscSlot() const { return findFreeSlot<UserOscData>(); }
int32_t UserData::findFreeModFXSlot() const { return findFreeSlot<UserModFXData>(); }
int32_t UserData::findFreeDelFXSlot() const { return findFreeSlot<UserDelFXData>(); }
int32_t UserData::findFreeRevFXSlot() const { return findFreeSlot<UserRevFXData>(); }
}
