#pragma once

#include "ui/OptOutWarningComponent.h"

// The warning before importing a unit built for another device, with
// "Continue", "Cancel" and a toggle that turns the warning off.
class ImportUserDataWarningComponent : public OptOutWarningComponent
{
public:
    ImportUserDataWarningComponent();
};

// Asks before importing a unit built for another device, unless the user
// turned the warning off; true means the import goes on. False, showing
// nothing, while another modal dialog is up.
bool confirmImportForOtherPlatform();
