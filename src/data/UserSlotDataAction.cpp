#include "data/UserSlotDataAction.h"

#include "data/DataCenter.h"
#include "data/DataEditStatus.h"

#include <cstdint>

namespace zarnet_action
{
namespace
{
// What one slot counts for against the undo manager's unit limit.
constexpr int slotActionSizeInUnits = 116;
}

template <class Record>
UserSlotDataAction<Record>::UserSlotDataAction (const int& slotIndexToUse, const Record& newRecordToUse)
    : slotIndex (slotIndexToUse), newRecord (newRecordToUse)
{
}

template <class Record>
bool UserSlotDataAction<Record>::perform()
{
    auto& userData = zarnet_data::DataCenter::getInstance()->getUserData();

    // Checked here rather than by the bank accessor, which would print an
    // index error and write into the bank's spare.
    if (! isInBank())
        return false;

    auto& slot = userData.template getData<Record> (slotIndex);
    auto* editStatus = application::DataEditStatus::getInstance();

    oldRecord = slot;
    previousEdited = editStatus->isEdited();
    slot = newRecord;
    editStatus->setEdited();
    return true;
}

template <class Record>
bool UserSlotDataAction<Record>::undo()
{
    auto& userData = zarnet_data::DataCenter::getInstance()->getUserData();

    if (! isInBank())
        return false;

    userData.template getData<Record> (slotIndex) = oldRecord;

    if (! previousEdited)
        application::DataEditStatus::getInstance()->clearEdited();

    return true;
}

template <class Record>
int UserSlotDataAction<Record>::getSizeInUnits()
{
    return slotActionSizeInUnits;
}

template <class Record>
bool UserSlotDataAction<Record>::isInBank() const
{
    // A negative index, taken as unsigned, lies past every bank.
    return static_cast<uint32_t> (slotIndex) < static_cast<uint32_t> (Record::numSlots);
}

template class UserSlotDataAction<zarnet_data::UserOscData>;
template class UserSlotDataAction<zarnet_data::UserModFXData>;
template class UserSlotDataAction<zarnet_data::UserDelFXData>;
template class UserSlotDataAction<zarnet_data::UserRevFXData>;
}
