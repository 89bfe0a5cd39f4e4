#pragma once

namespace zarnet_application
{
// Imports a unit file that the user picks in a file chooser.
class FileDialogProcessor
{
public:
    virtual ~FileDialogProcessor() = default;

    // True when a file was chosen and imported.
    bool importWithFileChooser();
};
}
