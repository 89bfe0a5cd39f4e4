#pragma once

#include "data/Singleton.h"
#include "data/UserData.h"

#include <juce_events/juce_events.h>

namespace zarnet_data
{
// Owns the one slot set that the lists show, the undoable actions edit and
// the write job sends. Empty (every slot empty) at start.
class DataCenter : public Singleton<DataCenter>,
                   public juce::DeletedAtShutdown
{
public:
    DataCenter();
    ~DataCenter() override;

    UserData& getUserData() { return userData; }
    const UserData& getUserData() const { return userData; }

private:
    UserData userData;

    JUCE_DECLARE_NON_COPYABLE (DataCenter)
};
}
