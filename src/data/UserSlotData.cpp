/*
 * Builds slot records from a device header, from raw header bytes or from a unit binary loaded
 * from a file, and decides what a list may show from them. State and device slot index are
 * atomics, so copies load and store them one by one. setSlotIndex and markEmpty move a record
 * between the three states. The text getters return empty strings unless showsUnit finds a
 * displayable unit.
 */
#include "data/UserSlotData.h"

#include <cstring>

namespace zarnet_data
{
namespace
{
UserSlotHeader makeEmptyHeader()
{
    UserSlotHeader header;
    // Zeroing the whole object clears every field, and also padding, so an empty record has a zero
    // target word.
    std::memset(&header, 0, sizeof(header));
    return header;
}

UserSlotHeader makeHeader(const uint8_t* bytes)
{
    UserSlotHeader header;
    // Exactly sizeof(header) bytes are read, so the caller must supply a full header.
    std::memcpy(&header, bytes, sizeof(header));
    return header;
}

// Header texts may come from the device; bytes that are not UTF-8 are taken
// one character each rather than dropped.
juce::String toText(const std::string& bytes)
{
    // Valid UTF-8 is decoded normally; otherwise each byte becomes the code point of the same
    // value, so byte 0xE9 shows as U+00E9.
    if (juce::CharPointer_UTF8::isValidString(bytes.c_str(), static_cast<int>(bytes.size())))
        return juce::String::fromUTF8(bytes.c_str(), static_cast<int>(bytes.size()));

    juce::String text;
    for (const char c : bytes)
        text += juce::String::charToString(static_cast<juce::juce_wchar>(static_cast<uint8_t>(c)));
    return text;
}
}

UserSlotData::UserSlotData()
    : header(makeEmptyHeader()), deviceSlotIndex(-1), state(kUserSlotStateEmpty)
{
}

UserSlotData::UserSlotData(int32_t deviceSlot, const UserSlotHeader& slotHeader)
    : header(slotHeader),
      deviceSlotIndex(deviceSlot),
      state(slotHeader.target != 0 ? kUserSlotStateOnDevice : kUserSlotStateEmpty)
{
}

UserSlotData::UserSlotData(int32_t deviceSlot, const uint8_t* headerBytes)
    : UserSlotData(deviceSlot, makeHeader(headerBytes))
{
}

UserSlotData::UserSlotData(const juce::MemoryBlock& binary)
    : unitBinary(binary), header(makeEmptyHeader()), deviceSlotIndex(-1), state(kUserSlotStateEmpty)
{
    // An empty binary leaves the record empty, with a zeroed header.
    if (unitBinary.isEmpty())
        return;

    // A unit binary always starts with the full header; copy what there is.
    std::memcpy(&header, unitBinary.getData(), juce::jmin(sizeof(header), unitBinary.getSize()));
    // A binary shorter than the header leaves the remaining header bytes zero; showsUnit still
    // needs a nonzero target word.
    state.store(kUserSlotStateLoaded);
}

UserSlotData::UserSlotData(const UserSlotData& other)
    : data::Data(other),
      unitBinary(other.unitBinary),
      header(other.header),
      deviceSlotIndex(other.deviceSlotIndex.load()),
      state(other.state.load())
{
}

UserSlotData& UserSlotData::operator= (const UserSlotData& other)
{
    if (this != &other)
    {
        unitBinary = other.unitBinary;
        header = other.header;
        deviceSlotIndex.store(other.deviceSlotIndex.load());
        state.store(other.state.load());
    }
    return *this;
}

void UserSlotData::setSlotIndex(int32_t index)
{
    deviceSlotIndex.store(index);
    int32_t loaded = kUserSlotStateLoaded;
    // Only a loaded record becomes on-device; an empty record stays empty, and an on-device record
    // just takes its new index.
    state.compare_exchange_strong(loaded, kUserSlotStateOnDevice);
}

void UserSlotData::markEmpty()
{
    state.store(kUserSlotStateEmpty);
    // The state is cleared before the index, so a reader that sees the new index of -1 already
    // sees the empty state.
    deviceSlotIndex.store(-1);
}

bool UserSlotData::showsUnit() const
{
    const auto current = state.load();
    // Both the state and the header must agree before any text is shown; an empty record's stale
    // header stays hidden.
    return (current == kUserSlotStateOnDevice || current == kUserSlotStateLoaded) && header.target != 0;
}

juce::String UserSlotData::getName() const
{
    // The name bytes from the header may not be UTF-8, so they are converted through toText.
    return showsUnit() ? toText(getUserUnitName(header.name)) : juce::String();
}

juce::String UserSlotData::getVersionString() const
{
    return showsUnit() ? juce::String(formatPackedUserUnitVersion(header.version)) : juce::String();
}

juce::String UserSlotData::getApiString() const
{
    return showsUnit() ? juce::String(formatPackedUserUnitVersion(header.api)) : juce::String();
}
}
