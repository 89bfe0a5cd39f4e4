/*
 * Asks whether unsent edits of the slot set may be discarded, and shows the question only when the
 * modified flag is up.
 */
#include "application/FileDiscardChecker.h"

#include "data/DataEditStatus.h"
#include "resources/CWQVResource.h"
#include "ui/AlertDialog.h"
#include "ui/AlertDialogComponent.h"

namespace application
{
int FileDiscardChecker::check()
{
    // With no unsent edits the quit goes on and no dialog appears.
    if (! DataEditStatus::getInstance()->isEdited())
        return 0;

    AlertDialog alert;
    const auto answer = alert.showYesNoCancel (getLocalizedText ("FileDiscardCheckTitle"),
                                               getLocalizedText ("FileDiscardCheckMessage"));

    // Only the first button lets the quit proceed; every other answer gives 1.
    return answer == AlertDialogComponent::firstButtonResult ? 0 : 1;
}
}
