#pragma once

#include "data/ListenerHolder.h"
#include "data/Singleton.h"
#include "preferences/PreferencesDataChangeBroadcasterObserver.h"

#include <juce_events/juce_events.h>

namespace application
{
// Tells the unit-list panes, a message-loop turn later, that the preferences
// changed; several requests before then give one notification.
class PreferencesDataChangeBroadcaster : public Singleton<PreferencesDataChangeBroadcaster>,
                                         public ListenerHolder<PreferencesDataChangeBroadcasterObserver>,
                                         public juce::AsyncUpdater,
                                         public juce::DeletedAtShutdown,
                                         public juce::ChangeListener
{
public:
    PreferencesDataChangeBroadcaster();
    ~PreferencesDataChangeBroadcaster() override;

    void sendChangeNotification();

    void handleAsyncUpdate() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    JUCE_DECLARE_NON_COPYABLE (PreferencesDataChangeBroadcaster)
};
}
