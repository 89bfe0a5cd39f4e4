#pragma once

#include "EditStateTestSupport.h"

#include "data/DataCenter.h"

#include <cstring>

namespace pelto_test
{
// A fresh live slot set, undo history and flag for every test, with the undo
// limits that start-up sets.
class SlotActionFixture : public EditStateFixture
{
protected:
    void SetUp() override
    {
        undoManager()->setMaxNumberOfStoredUnits (2000000, 20);
    }

    void TearDown() override
    {
        delete zarnet_data::DataCenter::getInstanceWithoutCreating();
        EditStateFixture::TearDown();
    }

    static application::ApplicationUndoManager* undoManager() { return application::ApplicationUndoManager::getInstance(); }
    static zarnet_data::UserData& liveSet() { return zarnet_data::DataCenter::getInstance()->getUserData(); }
    static bool isEdited() { return application::DataEditStatus::getInstance()->isEdited(); }

    // The action as a transaction of its own; whether it was performed.
    static bool performAlone (const char* transaction, juce::UndoableAction* action)
    {
        undoManager()->beginNewTransaction (transaction);
        return undoManager()->perform (action);
    }

    // What a receive or a save leaves: no history, the set not modified.
    static void forgetHistory()
    {
        undoManager()->clearUndoHistory();
        application::DataEditStatus::getInstance()->clearEdited();
    }
};

// A record of a unit loaded from a file (state 2) whose binary and header
// carry the given tag, so that records can be told apart.
template <class Record>
Record makeLoadedRecord (uint8_t tag)
{
    juce::MemoryBlock binary (48, true);
    auto* bytes = static_cast<uint8_t*> (binary.getData());
    bytes[0] = static_cast<uint8_t> (Record::moduleCode);
    bytes[1] = 3;
    bytes[18] = tag;   // first byte of the name
    bytes[40] = tag;
    return Record (binary);
}

// A record as received from the device for device slot deviceSlot (state 1).
template <class Record>
Record makeReceivedRecord (int32_t deviceSlot, uint8_t tag)
{
    uint8_t header[32] = {};
    header[0] = static_cast<uint8_t> (Record::moduleCode);
    header[1] = 3;
    header[18] = tag;
    return Record (deviceSlot, header);
}

inline bool sameRecord (const zarnet_data::UserSlotData& a, const zarnet_data::UserSlotData& b)
{
    return a.getUnitBinary() == b.getUnitBinary()
        && std::memcmp (&a.getSlotHeader(), &b.getSlotHeader(), sizeof (UserSlotHeader)) == 0
        && a.getDeviceSlotIndex() == b.getDeviceSlotIndex()
        && a.getState() == b.getState();
}

inline bool sameSlots (const zarnet_data::UserData& a, const zarnet_data::UserData& b)
{
    for (int i = 0; i < 16; ++i)
        if (! sameRecord (a.getOscData (i), b.getOscData (i)) || ! sameRecord (a.getModFXData (i), b.getModFXData (i)))
            return false;

    for (int i = 0; i < 8; ++i)
        if (! sameRecord (a.getDelFXData (i), b.getDelFXData (i)) || ! sameRecord (a.getRevFXData (i), b.getRevFXData (i)))
            return false;

    return true;
}
}
