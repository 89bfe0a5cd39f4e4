#pragma once

#include "data/Data.h"
#include "file/UserUnitHeader.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace zarnet_data
{
enum UserSlotState : int32_t
{
    kUserSlotStateEmpty = 0,      // nothing in the slot
    kUserSlotStateOnDevice = 1,   // received from the device, or written to it
    kUserSlotStateLoaded = 2      // loaded from a file, not yet written
};

// What the four slot records share: the unit binary (only for a unit loaded
// from a file), the 32-byte slot header, the device slot index and the state.
// The write job's thread changes the device slot index and the state while
// the lists repaint from the same record, so those two are atomic.
class UserSlotData : public data::Data
{
public:
    // Empty: no binary, zero header, device slot index -1, state empty.
    UserSlotData();
    // A header as the device reported it for slot deviceSlot.
    UserSlotData(int32_t deviceSlot, const UserSlotHeader& header);
    // The same from the 32 raw header bytes.
    UserSlotData(int32_t deviceSlot, const uint8_t* headerBytes);
    // A unit loaded from a file (the record keeps its own copy of the binary).
    explicit UserSlotData(const juce::MemoryBlock& unitBinary);
    ~UserSlotData() override = default;

    const juce::MemoryBlock& getUnitBinary() const { return unitBinary; }
    const UserSlotHeader& getSlotHeader() const { return header; }

    int32_t getDeviceSlotIndex() const { return deviceSlotIndex.load(); }
    // Moves the record's device position alone (a swap on the device).
    void setDeviceSlotIndex(int32_t index) { deviceSlotIndex.store(index); }

    UserSlotState getState() const { return static_cast<UserSlotState>(state.load()); }

    // The unit now sits in device slot index: a loaded unit becomes on-device.
    void setSlotIndex(int32_t index);

    // The slot was emptied on the device. Only the two atomics change, so a
    // list repainting meanwhile never reads a half-written record; the stale
    // header and binary are not shown or sent in the empty state.
    void markEmpty();

    // Empty unless the state is on-device or loaded and the target word is set.
    juce::String getName() const;
    juce::String getVersionString() const;
    juce::String getApiString() const;

protected:
    // Copies all four members; protected so that records of different banks
    // never assign into each other.
    UserSlotData(const UserSlotData& other);
    UserSlotData& operator= (const UserSlotData& other);

private:
    bool showsUnit() const;

    juce::MemoryBlock unitBinary;
    UserSlotHeader header;
    std::atomic<int32_t> deviceSlotIndex;
    std::atomic<int32_t> state;
};
}
