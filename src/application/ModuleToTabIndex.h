#pragma once

#include <cstdint>

// The unit tab (zarnet_ui::UserUnitTab) that shows units of a module code;
// -1 for a module without a tab, such as a global unit.
int moduleToTabIndex (int32_t moduleCode);
