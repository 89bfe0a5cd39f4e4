#pragma once

namespace zarnet_menu
{
// Commands whose dialogs the program does not have yet. Each does nothing
// and answers as a command refused for its state does.

// False: nothing was imported.
bool importUserUnitWithFileChooser();

bool showPreferencesDialog();
bool receiveUserDataCommand();
bool sendUserDataCommand();
}
