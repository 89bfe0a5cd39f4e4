#pragma once

#include "data/Singleton.h"

namespace zarnet_application
{
// The debug flags that marker files beside the preferences file switch on.
// Not deleted at shutdown: once created it lives as long as the process.
class DebugModeModel : public Singleton<DebugModeModel>
{
public:
    DebugModeModel() = default;

    // Sets the flags of the marker files found in the preferences folder;
    // creates the model only when one is there.
    static void readMarkerFiles();

    bool developerModeEnabled = false;
    bool debugMenuEnabled = false;
    bool debugExtraEnabled = false;
};
}
