#pragma once

#include "data/DataEditStatusListener.h"
#include "data/ListenerHolder.h"
#include "data/Singleton.h"

#include <juce_events/juce_events.h>

namespace application
{
// The modified flag of the slot set: raised by the first edit after the last
// successful send or receive. Listeners are told one message-loop turn after
// the flag changes; several changes before then give one notification.
class DataEditStatus : public Singleton<DataEditStatus>,
                       public ListenerHolder<DataEditStatusListener>,
                       public juce::AsyncUpdater,
                       public juce::DeletedAtShutdown
{
public:
    DataEditStatus();
    ~DataEditStatus() override;

    bool isEdited() const;
    void setEdited();
    void clearEdited();

    void handleAsyncUpdate() override;

private:
    bool edited = false;

    JUCE_DECLARE_NON_COPYABLE (DataEditStatus)
};
}
