/*
 * Returns a copy of the stored path; handleAsyncUpdate tells each LastSavedFileStatusListener once
 * per delivered async update.
 */
#include "data/LastSavedFileStatus.h"

namespace application
{
LastSavedFileStatus::LastSavedFileStatus() = default;

LastSavedFileStatus::~LastSavedFileStatus() = default;

juce::String LastSavedFileStatus::getLastSavedFile() const
{
    return lastSavedFile;
}

void LastSavedFileStatus::handleAsyncUpdate()
{
    callListeners ([] (LastSavedFileStatusListener& l) { l.lastSavedFileStatusChanged(); });
}
}
