#pragma once

#include "data/LastSavedFileStatusListener.h"
#include "data/ListenerHolder.h"
#include "data/Singleton.h"

#include <juce_events/juce_events.h>

namespace application
{
// The full path of the last saved file, read by the window title. The
// program keeps no file of its own, so the path stays empty.
class LastSavedFileStatus : public Singleton<LastSavedFileStatus>,
                            public juce::DeletedAtShutdown,
                            public ListenerHolder<LastSavedFileStatusListener>,
                            public juce::AsyncUpdater
{
public:
    LastSavedFileStatus();
    ~LastSavedFileStatus() override;

    juce::String getLastSavedFile() const;

    void handleAsyncUpdate() override;

private:
    juce::String lastSavedFile;

    JUCE_DECLARE_NON_COPYABLE (LastSavedFileStatus)
};
}
