/*
 * Enters JUCE's modal state when built and leaves it when destroyed.
 */
#include "ui/ScopedInputBlocker.h"

namespace ui
{
ScopedInputBlocker::ScopedInputBlocker()
{
    enterModalState (false);
}

ScopedInputBlocker::~ScopedInputBlocker()
{
    exitModalState (0);
}
}
