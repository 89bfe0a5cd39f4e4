#include <gtest/gtest.h>

#include "ui/PlaceRequest.h"

#include <optional>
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

// In device pixels: a window as wide as given, with its frame, whose
// client area is to be as high as given, at least 280 logical pixels high
// with its frame.
struct PlaceCase
{
    const char* name;
    ui::PlaceRequest::Corner wanted;
    int windowWidth;
    int clientHeight;
    std::optional<Extents> frame;
    Area workArea;
    int grid;
    Area expectedFrame;
    Area expectedClient;
    Gravity expectedGravity;
};

void PrintTo (const PlaceCase& placeCase, std::ostream* os)
{
    *os << placeCase.name;
}

constexpr Extents openboxFrame { 1, 1, 20, 5 };
// A 1280 x 1024 screen with a 30-pixel panel at the bottom.
constexpr Area aboveAPanel { 0, 0, 1280, 994 };

class PlaceRequestTest : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P (PlaceRequestTest, TheFrameIsAskedForWithinTheWorkArea)
{
    const auto& place = GetParam();
    const auto topAndBottom = place.frame ? place.frame->top + place.frame->bottom : 0;
    const auto request = ui::PlaceRequest::fit (place.wanted, place.windowWidth, place.clientHeight,
                                                280 * place.grid - topAndBottom, place.frame, place.workArea, place.grid);

    EXPECT_EQ (request.frame, place.expectedFrame);
    EXPECT_EQ (request.client, place.expectedClient);
    EXPECT_EQ (request.gravity, place.expectedGravity);
}

INSTANTIATE_TEST_SUITE_P (
    Places, PlaceRequestTest,
    ::testing::Values (
        PlaceCase { "InsideStaysWhereItIs", { 100, 100 }, 720, 600, openboxFrame, aboveAPanel, 1,
                    { 100, 100, 720, 625 }, { 100, 100, 718, 600 }, Gravity::northWest },
        PlaceCase { "PastTheCorner", { 1200, 900 }, 720, 600, openboxFrame, aboveAPanel, 1,
                    { 560, 369, 720, 625 }, { 560, 369, 718, 600 }, Gravity::northWest },
        // Asked for by its far edges, which then go where the work area's
        // are, whatever the frame turns out to be.
        PlaceCase { "PastTheCornerWithAFrameNotKnown", { 1200, 900 }, 720, 600, std::nullopt, aboveAPanel, 1,
                    { 560, 394, 720, 600 }, { 560, 394, 720, 600 }, Gravity::southEast },
        PlaceCase { "PastTheRightEdgeWithAFrameNotKnown", { 1000, 100 }, 720, 600, std::nullopt, aboveAPanel, 1,
                    { 560, 100, 720, 600 }, { 560, 100, 720, 600 }, Gravity::northEast },
        // At scale 2 on a whole logical pixel, inside.
        PlaceCase { "PastTheCornerAtScale2", { 2400, 1800 }, 1440, 1200, openboxFrame, { 0, 0, 2560, 1600 }, 2,
                    { 1120, 374, 1440, 1225 }, { 1120, 374, 1438, 1200 }, Gravity::northWest },
        PlaceCase { "TallerThanTheWorkArea", { 100, 100 }, 720, 1400, openboxFrame, aboveAPanel, 1,
                    { 100, 0, 720, 994 }, { 100, 0, 718, 969 }, Gravity::northWest },
        PlaceCase { "LeftOfAndAboveAPanelAtTheTop", { -50, 0 }, 720, 600, openboxFrame, Area { 0, 30, 1280, 994 }, 1,
                    { 0, 30, 720, 625 }, { 0, 30, 718, 600 }, Gravity::northWest },
        // The title bar stays within reach.
        PlaceCase { "WorkAreaLowerThanTheLeastHeight", { 100, 100 }, 720, 600, openboxFrame, Area { 0, 0, 1280, 200 }, 1,
                    { 100, 0, 720, 280 }, { 100, 0, 718, 255 }, Gravity::northWest }),
    [] (const auto& info) { return std::string (info.param.name); });
}
