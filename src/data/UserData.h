#pragma once

#include "data/Data.h"
#include "data/UserDelFXData.h"
#include "data/UserModFXData.h"
#include "data/UserOscData.h"
#include "data/UserRevFXData.h"

#include <array>
#include <cstdint>
#include <optional>

namespace zarnet_data
{
// Two device slots of a bank that a swap may or may not have exchanged: the
// device's answer to it was lost, and reading the two slots back failed or
// could not tell (look-alike units share a header). Until it is settled, the
// device slot indices of the bank's records may be wrong by that exchange.
struct UncertainSwap
{
    int32_t first;
    int32_t second;
};

// The device's four user-unit banks. Each bank has one spare record that a
// bank accessor hands out for an index outside the bank; it is never shown
// and never sent.
class UserData : public data::Data
{
public:
    UserData() = default;
    // Copies every record, the spares included.
    UserData(const UserData&) = default;
    // Copies only the real slots and the uncertain swaps; the destination
    // keeps its spares.
    UserData& operator= (const UserData& other);
    ~UserData() override = default;

    // The record at index; an index outside the bank prints the bank's
    // index-error line to standard output and gives the bank's spare.
    UserOscData& getOscData(int32_t index);
    UserModFXData& getModFXData(int32_t index);
    UserDelFXData& getDelFXData(int32_t index);
    UserRevFXData& getRevFXData(int32_t index);
    const UserOscData& getOscData(int32_t index) const;
    const UserModFXData& getModFXData(int32_t index) const;
    const UserDelFXData& getDelFXData(int32_t index) const;
    const UserRevFXData& getRevFXData(int32_t index) const;

    // The lowest index of an empty slot, or -1 when the bank is full.
    int32_t findFreeOscSlot() const;
    int32_t findFreeModFXSlot() const;
    int32_t findFreeDelFXSlot() const;
    int32_t findFreeRevFXSlot() const;

    // The same by record type, for code written once for all four banks
    // (instantiated for the four record types).
    template <class Record> Record& getData(int32_t index);
    template <class Record> const Record& getData(int32_t index) const;
    template <class Record> int32_t findFreeSlot() const;

    // The bank's uncertain swap; none in a fresh set and in one received
    // from the device. It goes with the records whenever the set is copied.
    template <class Record> std::optional<UncertainSwap> getUncertainSwap() const;
    template <class Record> void setUncertainSwap(std::optional<UncertainSwap> swap);

private:
    template <class Record>
    struct Bank
    {
        std::array<Record, Record::numSlots> slots;
        Record spare;
        std::optional<UncertainSwap> uncertainSwap;

        Record& at(int32_t index);
        const Record& at(int32_t index) const;
        int32_t findFree() const;
        void assignSlots(const Bank& other);
    };

    template <class Record> Bank<Record>& bank();
    template <class Record> const Bank<Record>& bank() const;

    Bank<UserOscData> oscBank;
    Bank<UserModFXData> modFXBank;
    Bank<UserDelFXData> delFXBank;
    Bank<UserRevFXData> revFXBank;
};
}
