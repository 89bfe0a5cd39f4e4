#include <gtest/gtest.h>

#include "ui/PlaceRequest.h"

#include <ostream>
#include <string>

// Found by GoogleTest where the type lives.
namespace platform
{
bool operator== (const DesktopWindows::Area& a, const DesktopWindows::Area& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

void PrintTo (const DesktopWindows::Area& area, std::ostream* os)
{
    *os << area.x << "," << area.y << " " << area.width << "x" << area.height;
}
}

namespace
{
using Area = platform::DesktopWindows::Area;
using Extents = platform::DesktopWindows::Extents;
using Gravity = platform::DesktopWindows::Gravity;

// In device pixels: a window 720 wide whose client area is to be 600 high,
// at least 280 with its frame.
struct PlaceCase
{
    const char* name;
    ui::PlaceRequest::Corner wanted;
    int clientHeight;
    Extents frame;
    Area workArea;
    Area expectedFrame;
    Area expectedClient;
    Gravity expectedGravity;
};

void PrintTo (const PlaceCase& placeCase, std::ostream* os)
{
    *os << placeCase.name;
}

constexpr Extents openboxFrame { 1, 1, 20, 5 };
constexpr Extents unknownFrame {};
// A 1280 x 1024 screen with a 30-pixel panel at the bottom.
constexpr Area aboveAPanel { 0, 0, 1280, 994 };

class PlaceRequestTest : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P (PlaceRequestTest, TheFrameIsAskedForWithinTheWorkArea)
{
    const auto& place = GetParam();
    const auto request = ui::PlaceRequest::fit (place.wanted, 720, place.clientHeight,
                                                280 - place.frame.top - place.frame.bottom, place.frame, place.workArea);

    EXPECT_EQ (request.frame, place.expectedFrame);
    EXPECT_EQ (request.client, place.expectedClient);
    EXPECT_EQ (request.gravity, place.expectedGravity);
}

INSTANTIATE_TEST_SUITE_P (
    Places, PlaceRequestTest,
    ::testing::Values (
        PlaceCase { "InsideStaysWhereItIs", { 100, 100 }, 600, openboxFrame, aboveAPanel,
                    { 100, 100, 720, 625 }, { 100, 100, 718, 600 }, Gravity::northWest },
        // Asked for by its far edges, which then go where the work area's
        // are, whatever the frame turns out to be.
        PlaceCase { "PastTheCorner", { 1200, 900 }, 600, openboxFrame, aboveAPanel,
                    { 560, 369, 720, 625 }, { 562, 394, 718, 600 }, Gravity::southEast },
        PlaceCase { "PastTheCornerWithAFrameNotKnown", { 1200, 900 }, 600, unknownFrame, aboveAPanel,
                    { 560, 394, 720, 600 }, { 560, 394, 720, 600 }, Gravity::southEast },
        PlaceCase { "PastTheRightEdge", { 1000, 100 }, 600, openboxFrame, aboveAPanel,
                    { 560, 100, 720, 625 }, { 562, 100, 718, 600 }, Gravity::northEast },
        PlaceCase { "TallerThanTheWorkArea", { 100, 100 }, 1400, openboxFrame, aboveAPanel,
                    { 100, 0, 720, 994 }, { 100, 25, 718, 969 }, Gravity::southWest },
        PlaceCase { "LeftOfAndAboveAPanelAtTheTop", { -50, 0 }, 600, openboxFrame, { 0, 30, 1280, 994 },
                    { 0, 30, 720, 625 }, { 0, 30, 718, 600 }, Gravity::northWest },
        // The title bar stays within reach.
        PlaceCase { "WorkAreaLowerThanTheLeastHeight", { 100, 100 }, 600, openboxFrame, { 0, 0, 1280, 200 },
                    { 100, 0, 720, 280 }, { 100, 0, 718, 255 }, Gravity::northWest }),
    [] (const auto& info) { return std::string (info.param.name); });
}
