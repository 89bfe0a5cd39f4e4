#include "application/ApplicationQuit.h"

#include <juce_events/juce_events.h>

namespace zarnet_application
{
void quitApplication()
{
    juce::JUCEApplicationBase::quit();
}
}
