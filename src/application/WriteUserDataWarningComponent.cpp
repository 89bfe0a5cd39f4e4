/*
 * Builds the opt-out disclaimer shown before sending data to the device, and the check that shows
 * it.
 */
#include "application/WriteUserDataWarningComponent.h"

#include "resources/CWQVResource.h"

namespace
{
// Key given both to the component and to confirmWithOptOutWarning.
const char* const warnBeforeWritingKey = "WarnBeforeWriting";
}

// The four disclaimer lines are joined with no separator, and the buttons are drawn with connected
// edges.
WriteUserDataWarningComponent::WriteUserDataWarningComponent()
    : OptOutWarningComponent (warnBeforeWritingKey,
                              { getLocalizedText ("WriteUserDataWarningDialogLine1")
                                    + getLocalizedText ("WriteUserDataWarningDialogLine2")
                                    + getLocalizedText ("WriteUserDataWarningDialogLine3")
                                    + getLocalizedText ("WriteUserDataWarningDialogLine4"),
                                getLocalizedText ("WriteUserDataWarningDialogOk"),
                                getLocalizedText ("WriteUserDataWarningDialogDontConfirmNext") },
                              ButtonEdges::connected)
{
}

bool confirmWriteUserData()
{
    // Each call of the lambda builds a new disclaimer component.
    return confirmWithOptOutWarning (warnBeforeWritingKey, getLocalizedText ("WriteUserDataWarningDialogTitle"),
                                     [] { return std::make_unique<WriteUserDataWarningComponent>(); });
}
