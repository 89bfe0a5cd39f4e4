#include "ui/PlaceRequest.h"

#include <algorithm>

namespace ui
{
namespace
{
struct Span
{
    int start = 0;
    bool atFarEdge = false;
};

// The span moved within [areaStart, areaEnd): against the far edge when it
// reached past it (onto the grid, inside), against the near one first when
// it is the longer.
Span fitSpan (int start, int length, int areaStart, int areaEnd, int grid)
{
    if (start + length > areaEnd)
        start = areaStart + (areaEnd - length - areaStart) / grid * grid;

    if (start < areaStart)
        return { areaStart, false };

    return { start, start + length + grid > areaEnd };
}
}

PlaceRequest PlaceRequest::fit (Corner corner, int windowWidth, int clientHeight, int leastClientHeight,
                                std::optional<Extents> frame, Area workArea, int grid)
{
    const auto extents = frame.value_or (Extents {});
    const auto sides = extents.left + extents.right;
    const auto topAndBottom = extents.top + extents.bottom;
    const auto width = windowWidth - sides;
    const auto height = std::max (leastClientHeight, std::min (clientHeight, workArea.height - topAndBottom));
    const auto frameWidth = width + sides;
    const auto frameHeight = height + topAndBottom;

    const auto x = fitSpan (corner.x, frameWidth, workArea.x, workArea.x + workArea.width, grid);
    const auto y = fitSpan (corner.y, frameHeight, workArea.y, workArea.y + workArea.height, grid);

    // Not knowing the frame, a frame against the far edges is asked for by
    // those edges: its own far edges then go there, whatever its size.
    const auto east = ! frame && x.atFarEdge;
    const auto south = ! frame && y.atFarEdge;
    const auto gravity = south ? (east ? Gravity::southEast : Gravity::southWest)
                               : (east ? Gravity::northEast : Gravity::northWest);
    const Area client { east ? x.start + frameWidth - width : x.start,
                        south ? y.start + frameHeight - height : y.start, width, height };

    return { { x.start, y.start, frameWidth, frameHeight }, client, gravity };
}
}
