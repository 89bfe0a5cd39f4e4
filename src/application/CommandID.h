#pragma once

namespace zarnet_menu
{
// The application's commands, as registered with the command manager.
enum CommandID : int
{
    importUserUnit = 1,
    exitApplication = 2,
    editUndo = 3,
    editRedo = 4,
    editClear = 5,
    showPreferences = 6,
    showAbout = 7,
    openDebugWindow = 8,
    receiveUserEnvironment = 9,
    receiveUserData = 10,
    sendUserData = 11
};
}
