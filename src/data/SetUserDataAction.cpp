/*
 * An undoable action that replaces the whole live slot set held by DataCenter with a stored one.
 * perform saves the live set and the edited flag before overwriting them, so each redo captures
 * fresh state for the next undo.
 */
#include "data/SetUserDataAction.h"

#include "data/DataCenter.h"
#include "data/DataEditStatus.h"

namespace zarnet_action
{
namespace
{
// What a whole set counts for against the undo manager's unit limit.
constexpr int setActionSizeInUnits = 5840;
}

SetUserDataAction::SetUserDataAction (const zarnet_data::UserData& userData)
    : newUserData (userData)
{
}

SetUserDataAction::~SetUserDataAction() = default;

bool SetUserDataAction::perform()
{
    auto& liveUserData = zarnet_data::DataCenter::getInstance()->getUserData();
    auto* editStatus = application::DataEditStatus::getInstance();

    oldUserData = liveUserData;
    previousEdited = editStatus->isEdited();
    liveUserData = newUserData;
    editStatus->setEdited();
    return true;
}

bool SetUserDataAction::undo()
{
    zarnet_data::DataCenter::getInstance()->getUserData() = oldUserData;

    // Undo lowers the flag only if it was down before perform ran; a set that was already modified
    // stays marked.
    if (! previousEdited)
        application::DataEditStatus::getInstance()->clearEdited();

    return true;
}

int SetUserDataAction::getSizeInUnits()
{
    return setActionSizeInUnits;
}
}
