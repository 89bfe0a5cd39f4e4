/*
 * Both sendChangeNotification and a watched ChangeBroadcaster trigger one AsyncUpdater, so pending
 * triggers merge. handleAsyncUpdate then calls preferencesDataChanged on the observers through
 * callListeners.
 */
#include "preferences/PreferencesDataChangeBroadcaster.h"

namespace application
{
PreferencesDataChangeBroadcaster::PreferencesDataChangeBroadcaster() = default;

PreferencesDataChangeBroadcaster::~PreferencesDataChangeBroadcaster() = default;

void PreferencesDataChangeBroadcaster::sendChangeNotification()
{
    triggerAsyncUpdate();
}

void PreferencesDataChangeBroadcaster::handleAsyncUpdate()
{
    callListeners ([] (PreferencesDataChangeBroadcasterObserver& o) { o.preferencesDataChanged(); });
}

void PreferencesDataChangeBroadcaster::changeListenerCallback (juce::ChangeBroadcaster*)
{
    triggerAsyncUpdate();
}
}
