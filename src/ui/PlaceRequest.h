#pragma once

#include "platform/DesktopWindows.h"

#include <optional>

namespace ui
{
// Where a window asks to open, in device pixels: its frame at the corner
// wanted, moved into the work area and shortened first where it is taller,
// never below the least height. A frame moved there stands on a whole
// logical pixel (the grid), so that the place stored comes back unchanged.
// Where the frame's size is not known, the gravity puts its far edges where
// the work area's are, so that it still fits.
struct PlaceRequest
{
    using Area = platform::DesktopWindows::Area;
    using Extents = platform::DesktopWindows::Extents;
    using Gravity = platform::DesktopWindows::Gravity;

    struct Corner
    {
        int x = 0, y = 0;
    };

    // The window's width takes in the frame's sides (as JUCE's size limits
    // do); the heights are the client area's.
    static PlaceRequest fit (Corner wantedCorner, int windowWidth, int clientHeight, int leastClientHeight,
                             std::optional<Extents> frame, Area workArea, int grid);

    Area frame;  // where the frame is to stand, as far as its size is known
    Area client; // the client area asked for
    Gravity gravity = Gravity::northWest;
};
}
