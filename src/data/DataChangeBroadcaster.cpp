#include "data/DataChangeBroadcaster.h"

#include "data/ApplicationUndoManager.h"

namespace data
{
DataChangeBroadcaster::DataChangeBroadcaster()
{
    application::ApplicationUndoManager::getInstance()->addChangeListener (this);
}

DataChangeBroadcaster::~DataChangeBroadcaster()
{
    // Start-up creates the undo manager first, so it normally outlives this
    // object; if it was created later it is already gone here, and fetching
    // it would build a new one in the middle of shutdown.
    if (auto* undoManager = application::ApplicationUndoManager::getInstanceWithoutCreating())
        undoManager->removeChangeListener (this);
}

void DataChangeBroadcaster::sendChangeNotification()
{
    triggerAsyncUpdate();
}

void DataChangeBroadcaster::handleAsyncUpdate()
{
    callListeners ([] (DataChangeObserver& o) { o.dataChanged(); });
}

void DataChangeBroadcaster::changeListenerCallback (juce::ChangeBroadcaster*)
{
    triggerAsyncUpdate();
}
}
