#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zarnet_application
{
// Imports a unit file that the user picks in a file chooser.
class FileDialogProcessor
{
public:
    // Runs the chooser; gives the URL of the file picked, its path's bytes
    // escaped, or an empty URL when none was.
    using ChooserRunner = std::function<juce::URL (juce::FileChooser&)>;

    virtual ~FileDialogProcessor() = default;

    // True when a file was chosen and imported.
    bool importWithFileChooser();

    // Lets a test pick the file in place of the user; an empty runner brings
    // back the desktop's dialog.
    static void setChooserRunner (ChooserRunner runner);

    // Closes the desktop's chooser if one is open, as its Cancel does. For a
    // quit, which must not wait for the user to close it.
    static void closeOpenChooser();
};
}
