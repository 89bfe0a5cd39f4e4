#pragma once

#include <array>

namespace zarnet_preferences
{
// The list row heights ("ListHeight") that the preferences dialog offers.
constexpr std::array<int, 5> listRowHeights { 20, 25, 30, 35, 40 };
}
