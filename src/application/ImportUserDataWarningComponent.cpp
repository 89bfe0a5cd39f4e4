/*
 * Builds the opt-out warning shown before importing a unit made for another device, and the check
 * that shows it.
 */
#include "application/ImportUserDataWarningComponent.h"

#include "resources/CWQVResource.h"

namespace
{
// The one preference key passed both to the component and to confirmWithOptOutWarning.
const char* const warnPreferenceKey = "WarnBeforeImportingForOtherTarget";
}

// The first three message lines are joined directly and a blank line comes before the fourth; the
// buttons get rounded edges.
ImportUserDataWarningComponent::ImportUserDataWarningComponent()
    : OptOutWarningComponent (warnPreferenceKey,
                              { getLocalizedText ("ImportUserDataWarningDialogLine1")
                                    + getLocalizedText ("ImportUserDataWarningDialogLine2")
                                    + getLocalizedText ("ImportUserDataWarningDialogLine3")
                                    + "\n\n"
                                    + getLocalizedText ("ImportUserDataWarningDialogLine4"),
                                getLocalizedText ("ImportUserDataWarningDialogOk"),
                                getLocalizedText ("ImportUserDataWarningDialogDontConfirmNext") },
                              ButtonEdges::rounded)
{
}

bool confirmImportForOtherPlatform()
{
    // The lambda builds a new warning component each time it is called.
    return confirmWithOptOutWarning (warnPreferenceKey, getLocalizedText ("ImportUserDataWarningDialogTitle"),
                                     [] { return std::make_unique<ImportUserDataWarningComponent>(); });
}
