#include "application/UserDataCommands.h"

#include "application/FileDiscardChecker.h"
#include "application/MidiCommunicationManager.h"
#include "application/UsbMidiDriverCheck.h"
#include "application/WriteUserDataWarningComponent.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataChangeBroadcaster.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/SetUserDataAction.h"

#include <memory>

bool sendUserDataCommand()
{
    if (! confirmWriteUserData() || ! checkUsbMidiDriver())
        return true;

    // The job updates the live set's device slot indices and states in
    // place, also when it fails part-way.
    auto& liveUserData = zarnet_data::DataCenter::getInstance()->getUserData();
    bool deviceChanged = false;
    const auto result = zarnet_midi::MidiCommunicationManager::getInstance()->writeUserData (liveUserData, deviceChanged);

    // A failed send may leave the history alone, so nothing else tells the
    // lists about the slots it has emptied.
    data::DataChangeBroadcaster::getInstance()->sendChangeNotification();

    if (result == 0)
    {
        application::ApplicationUndoManager::getInstance()->clearUndoHistory();
        application::DataEditStatus::getInstance()->clearEdited();
    }
    else if (deviceChanged)
    {
        // The history no longer describes the device: undoing would bring
        // back device slot indices and states that the send has changed,
        // and undoing to the first edit would lower the modified flag while
        // the device still differs from the list.
        application::ApplicationUndoManager::getInstance()->clearUndoHistory();
        application::DataEditStatus::getInstance()->setEdited();
    }

    return true;
}

bool receiveUserDataCommand()
{
    // A receive replaces the whole set and its history: unsent edits would
    // be lost with no way back. The one at start-up too: a file dropped
    // during the first port scan is such an edit.
    if (application::FileDiscardChecker().check() != 0)
        return true;

    if (! checkUsbMidiDriver())
        return true;

    auto receivedUserData = std::make_unique<zarnet_data::UserData>();

    if (zarnet_midi::MidiCommunicationManager::getInstance()->receiveUserData (*receivedUserData) != 0)
        return true;

    auto* undoManager = application::ApplicationUndoManager::getInstance();
    undoManager->beginNewTransaction ("Receive UserData");

    if (undoManager->perform (std::make_unique<zarnet_action::SetUserDataAction> (*receivedUserData).release()))
    {
        undoManager->clearUndoHistory();
        application::DataEditStatus::getInstance()->clearEdited();
    }

    return true;
}
