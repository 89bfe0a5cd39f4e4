#include "application/FileDialogProcessor.h"

#include "application/FileAccessProcessor.h"
#include "application/ReadErrorAlert.h"
#include "file/UserUnitFileNames.h"
#include "platform/FileUri.h"
#include "resources/CWQVResource.h"
#include "ui/ScopedInputBlocker.h"
#include "ui/ScopedModalDialogState.h"

namespace zarnet_application
{
namespace
{
// Set while the desktop's chooser is open: a request to close it.
bool* closeRequest = nullptr;

// JUCE's modal run of the desktop's chooser (a process of its own) waits for
// the chooser's answer once a quit has ended its loop, and the program stops
// repainting until the user closes the chooser. Launched asynchronously, the
// chooser process is killed when the chooser object goes.
juce::URL runChooser (juce::FileChooser& chooser)
{
    bool finished = false;
    bool closeRequested = false;
    const juce::ScopedValueSetter<bool*> openChooser (closeRequest, &closeRequested);

    chooser.launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [&finished] (const juce::FileChooser&) { finished = true; });

    // Ends with the chooser, a close request or a quit.
    while (! finished && ! closeRequested && juce::MessageManager::getInstance()->runDispatchLoopUntil (20))
    {
    }

    // The URL keeps the path's bytes; a File holds only UTF-8.
    return finished ? chooser.getURLResult() : juce::URL();
}

FileDialogProcessor::ChooserRunner& chooserRunner()
{
    static FileDialogProcessor::ChooserRunner runner;
    return runner;
}

// The URL of the file the user picked; none while another modal dialog is up.
juce::URL chooseUnitFile()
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
    const auto chosen = chooseUnitFile();

    if (chosen.isEmpty())
        return false;

    // The chooser gives absolute paths. What else it gives is no path at all:
    // zenity prints "(null)" for a file whose name, or a folder's, it
    // cannot give in UTF-8.
    const auto uri = chosen.toString (false);
    const auto error = platform::decodeFileUri (uri.toStdString()).result == platform::FileUriResult::notAFileUri
                           ? ReadErrorChooserCannotNameFile
                           : FileAccessProcessor().importUserUnit (uri);

    if (error != ReadErrorNoError)
    {
        showReadErrorAlert (error);
        return false;
    }

    return true;
}

void FileDialogProcessor::closeOpenChooser()
{
    if (closeRequest != nullptr)
        *closeRequest = true;
}

void FileDialogProcessor::setChooserRunner (ChooserRunner runner)
{
    chooserRunner() = std::move (runner);
}
}
