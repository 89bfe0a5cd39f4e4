#pragma once

#include "data/UserData.h"

#include <juce_data_structures/juce_data_structures.h>

namespace zarnet_action
{
// Replaces the whole live slot set (a set received from the device) and keeps
// the modified flag right, as the one-slot actions do.
class SetUserDataAction : public juce::UndoableAction
{
public:
    explicit SetUserDataAction (const zarnet_data::UserData& userData);
    ~SetUserDataAction() override;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

private:
    zarnet_data::UserData newUserData;
    zarnet_data::UserData oldUserData;
    bool previousEdited = false;
};
}
