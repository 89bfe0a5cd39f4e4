#include "application/ModuleToTabIndex.h"

#include "file/UserUnitHeader.h"
#include "ui/UserUnitTab.h"

// Maps a unit module code to its tab index. Unknown codes fall to -1, so callers must check before
// indexing tabs.
int moduleToTabIndex (int32_t moduleCode)
{
    switch (moduleCode)
    {
        case kUserUnitModuleModFX: return zarnet_ui::userModFXTab;
        case kUserUnitModuleDelFX: return zarnet_ui::userDelFXTab;
        case kUserUnitModuleRevFX: return zarnet_ui::userRevFXTab;
        case kUserUnitModuleOsc:   return zarnet_ui::userOscTab;
        default:                   return -1;
    }
}
