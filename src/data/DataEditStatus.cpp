/*
 * Holds the modified flag and, through AsyncUpdater, tells each listener one message-loop turn
 * after a change.
 */
#include "data/DataEditStatus.h"

namespace application
{
DataEditStatus::DataEditStatus() = default;

DataEditStatus::~DataEditStatus() = default;

bool DataEditStatus::isEdited() const
{
    return edited;
}

void DataEditStatus::setEdited()
{
    // Setting the flag when it is already up triggers no notification.
    if (edited)
        return;

    edited = true;
    triggerAsyncUpdate();
}

void DataEditStatus::clearEdited()
{
    // Clearing an unset flag also triggers nothing.
    if (! edited)
        return;

    edited = false;
    triggerAsyncUpdate();
}

void DataEditStatus::handleAsyncUpdate()
{
    callListeners ([] (DataEditStatusListener& l) { l.dataEditStatusChanged(); });
}
}
