#pragma once

#include "data/Singleton.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

namespace application
{
// The one undo manager of the program: every user edit of the slot set is
// performed through it. Created with JUCE's default limits; start-up raises
// them.
class ApplicationUndoManager : public juce::UndoManager,
                               public Singleton<ApplicationUndoManager>,
                               public juce::DeletedAtShutdown
{
public:
    ApplicationUndoManager();
    ~ApplicationUndoManager() override;

    JUCE_DECLARE_NON_COPYABLE (ApplicationUndoManager)
};
}
