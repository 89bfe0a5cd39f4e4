#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/DefaultLookAndFeel.h"

namespace zarnet_debug
{
// The non-modal window of debug mode. Its close button asks the manager to
// delete it later, never from inside its own callback.
class DebugWindow : public juce::DocumentWindow
{
public:
    DebugWindow();
    ~DebugWindow() override;

    void closeButtonPressed() override;

private:
    zarnet_ui::DefaultLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DebugWindow)
};
}
