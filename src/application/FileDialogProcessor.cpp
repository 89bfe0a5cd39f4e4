#include "application/FileDialogProcessor.h"

#include "application/FileAccessProcessor.h"
#include "application/ReadErrorAlert.h"
#include "file/UserUnitFileNames.h"
#include "resources/CWQVResource.h"
#include "ui/ScopedInputBlocker.h"
#include "ui/ScopedModalDialogState.h"

namespace zarnet_application
{
namespace
{
juce::File runChooser (juce::FileChooser& chooser)
{
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

FileDialogProcessor::ChooserRunner& chooserRunner()
{
    static FileDialogProcessor::ChooserRunner runner;
    return runner;
}

// The file the user picked; none while another modal dialog is up.
juce::File chooseUnitFile()
{
    ui::ScopedModalDialogState modalState;

    if (modalState.isRefused())
        return {};

    juce::FileChooser chooser (getLocalizedText ("FileImportUserUnitTitle"), {},
                               "*" + zarnet_file::wobtalUnitFileExtension
                                   + ";*" + zarnet_file::bexnUnitFileExtension
                                   + ";*" + zarnet_file::trubexUnitFileExtension,
                               true);

    // The native chooser runs as a process of its own; the main window
    // must not take clicks, keys or drops meanwhile.
    ui::ScopedInputBlocker blockedInput;

    return chooserRunner() ? chooserRunner() (chooser) : runChooser (chooser);
}
}

bool FileDialogProcessor::importWithFileChooser()
{
    // The chooser's modal state has ended here, so the import may ask and alert.
    const auto file = chooseUnitFile();

    if (file == juce::File())
        return false;

    const auto error = FileAccessProcessor().importUserUnit (file);

    if (error != ReadErrorNoError)
    {
        showReadErrorAlert (error);
        return false;
    }

    return true;
}

void FileDialogProcessor::setChooserRunner (ChooserRunner runner)
{
    chooserRunner() = std::move (runner);
}
}
