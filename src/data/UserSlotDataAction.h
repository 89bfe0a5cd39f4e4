#pragma once

#include "data/UserDelFXData.h"
#include "data/UserModFXData.h"
#include "data/UserOscData.h"
#include "data/UserRevFXData.h"

#include <juce_data_structures/juce_data_structures.h>

namespace zarnet_action
{
// Replaces one slot of the live slot set with a record and keeps the
// modified flag right: performing raises it, undoing puts back what it was
// before the action ran. An index outside the bank is refused (perform
// returns false), so the undo manager keeps no step for it.
template <class Record>
class UserSlotDataAction : public juce::UndoableAction
{
public:
    ~UserSlotDataAction() override = default;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

protected:
    UserSlotDataAction (const int& slotIndex, const Record& newRecord);

private:
    bool isInBank() const;

    int32_t slotIndex;
    Record newRecord;
    Record oldRecord;
    bool previousEdited = false;
};

// Puts a copy of the given record into the slot.
template <class Record>
class SetUserSlotDataAction : public UserSlotDataAction<Record>
{
public:
    SetUserSlotDataAction (const int& slotIndex, const Record& record)
        : UserSlotDataAction<Record> (slotIndex, record)
    {
    }
};

// Empties the slot.
template <class Record>
class ClearUserSlotDataAction : public UserSlotDataAction<Record>
{
public:
    explicit ClearUserSlotDataAction (const int& slotIndex)
        : UserSlotDataAction<Record> (slotIndex, Record())
    {
    }
};

using SetUserOscDataAction = SetUserSlotDataAction<zarnet_data::UserOscData>;
using SetUserModFXDataAction = SetUserSlotDataAction<zarnet_data::UserModFXData>;
using SetUserDelFXDataAction = SetUserSlotDataAction<zarnet_data::UserDelFXData>;
using SetUserRevFXDataAction = SetUserSlotDataAction<zarnet_data::UserRevFXData>;

using ClearUserOscDataAction = ClearUserSlotDataAction<zarnet_data::UserOscData>;
using ClearUserModFXDataAction = ClearUserSlotDataAction<zarnet_data::UserModFXData>;
using ClearUserDelFXDataAction = ClearUserSlotDataAction<zarnet_data::UserDelFXData>;
using ClearUserRevFXDataAction = ClearUserSlotDataAction<zarnet_data::UserRevFXData>;

extern template class UserSlotDataAction<zarnet_data::UserOscData>;
extern template class UserSlotDataAction<zarnet_data::UserModFXData>;
extern template class UserSlotDataAction<zarnet_data::UserDelFXData>;
extern template class UserSlotDataAction<zarnet_data::UserRevFXData>;
}
