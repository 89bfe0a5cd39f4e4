#include "application/FileDialogProcessor.h"

namespace zarnet_application
{
bool FileDialogProcessor::importWithFileChooser()
{
    return false;
}
}
