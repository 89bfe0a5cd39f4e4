#include "application/ReadErrorAlert.h"

#include "resources/CWQVResource.h"
#include "ui/AlertDialog.h"

// Shows the localized common error title with the error's own message text.
void showReadErrorAlert (ReadError error)
{
    AlertDialog().showOk (getLocalizedText ("CommonErrorDialogTitle"), getReadErrorMessage (error));
}
