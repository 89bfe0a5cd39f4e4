#pragma once

namespace zarnet_ui
{
// The main window's unit tabs, in their order.
enum UserUnitTab : int
{
    userOscTab = 0,
    userModFXTab = 1,
    userDelFXTab = 2,
    userRevFXTab = 3
};
}
