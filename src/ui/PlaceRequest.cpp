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

// The span moved within [areaStart, areaEnd); against the far edge when it
// reached past it, against the near one first when it is the longer.
Span fitSpan (int start, int length, int areaStart, int areaEnd)
{
    if (start + length > areaEnd)
        start = areaEnd - length;

    if (start < areaStart)
        return { areaStart, false };

    return { start, start == areaEnd - length };
}
}

PlaceRequest PlaceRequest::fit (Corner corner, int windowWidth, int clientHeight,
                                int leastClientHeight, Extents extents, Area workArea)
{
    const auto sides = extents.left + extents.right;
    const auto topAndBottom = extents.top + extents.bottom;
    const auto width = windowWidth - sides;
    const auto height = std::max (leastClientHeight, std::min (clientHeight, workArea.height - topAndBottom));
    const auto frameWidth = width + sides;
    const auto frameHeight = height + topAndBottom;

    const auto x = fitSpan (corner.x, frameWidth, workArea.x, workArea.x + workArea.width);
    const auto y = fitSpan (corner.y, frameHeight, workArea.y, workArea.y + workArea.height);

    // A frame against the far edges is asked for by those edges: where the
    // frame's size is not known, its own far edges then go there.
    const auto gravity = y.atFarEdge ? (x.atFarEdge ? Gravity::southEast : Gravity::southWest)
                                     : (x.atFarEdge ? Gravity::northEast : Gravity::northWest);
    const Area client { x.atFarEdge ? x.start + frameWidth - width : x.start,
                        y.atFarEdge ? y.start + frameHeight - height : y.start, width, height };

    return { { x.start, y.start, frameWidth, frameHeight }, client, gravity };
}
}
