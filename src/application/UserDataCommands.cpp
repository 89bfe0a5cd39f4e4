#include "application/UserDataCommands.h"

bool sendUserDataCommand()
{
    return false;
}

bool receiveUserDataCommand()
{
    return false;
}
