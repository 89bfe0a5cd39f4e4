/*
 * Constructor and destructor are defaulted; all behaviour comes from juce::UndoManager.
 */
#include "data/ApplicationUndoManager.h"

namespace application
{
ApplicationUndoManager::ApplicationUndoManager() = default;

ApplicationUndoManager::~ApplicationUndoManager() = default;
}
