/*
 * Switches on debug flags from marker files in the preferences folder; only whether each file
 * exists matters.
 */
#include "application/DebugModeModel.h"

#include "preferences/PreferencesData.h"

namespace zarnet_application
{
void DebugModeModel::readMarkerFiles()
{
    // Creates the preferences singleton before its folder is asked for.
    zarnet_preferences::PreferencesData::getInstance();
    const auto folder = zarnet_preferences::PreferencesData::getPreferencesFolder();

    // Only a file counts; its content is never read.
    if (folder.getChildFile ("DeveloperMode_40713.txt").existsAsFile())
        getInstance()->developerModeEnabled = true;

    if (folder.getChildFile ("TraceGate.txt").existsAsFile())
    {
        // This one file turns on both the debug menu and the extra debug flag.
        auto* model = getInstance();
        model->debugMenuEnabled = true;
        model->debugExtraEnabled = true;
    }
}
}
