/*
 * Placeholder commands: each returns false at once and has no effect.
 */
#include "application/PendingCommands.h"

namespace zarnet_menu
{
bool importUserUnitWithFileChooser()
{
    return false;
}

bool showPreferencesDialog()
{
    return false;
}

bool receiveUserDataCommand()
{
    return false;
}

bool sendUserDataCommand()
{
    return false;
}
}
