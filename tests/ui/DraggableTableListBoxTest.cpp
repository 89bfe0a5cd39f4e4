/*
 * Tests DraggableTableListBox, a table list box that takes drops. While a drag hovers, it tracks
 * an insert gap and a target row under the pointer, and a 100 ms timer scrolls the rows faster
 * nearer the top or bottom edge. Interest queries and drops are passed on to its listener. The
 * fixture builds a list with a 28-pixel header and 25-pixel rows over 16 model rows, and feeds
 * drag events straight into the list box. Both positions read -1 whenever no drag hovers, and a
 * drop hands the last positions to the listener before the list goes idle.
 */
#include <gtest/gtest.h>

#include "support/MessageLoop.h"
#include "ui/DraggableTableListBox.h"
#include "ui/DraggableTableListBoxListener.h"

#include <optional>

namespace
{
constexpr int rowHeight = 25;
constexpr int headerHeight = 28;
constexpr int listWidth = 400;

class RowsModel : public juce::TableListBoxModel
{
public:
    int getNumRows() override { return numRows; }
    void paintRowBackground (juce::Graphics&, int, int, int, bool) override {}
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}

    // Public so tests can change it; updateContent must follow each change.
    int numRows = 16;
};

// Notes what it was asked and what the list box showed while it took a drop.
class RecordingListener : public ui::DraggableTableListBoxListener
{
public:
    struct Call
    {
        juce::var description;
        juce::Component* source;
        int x;
        int y;
    };

    struct Drop
    {
        Call call;
        bool dragging;
        int insertIndex;
        int targetRow;
    };

    bool isInterestedInDragSource (const juce::var& description, juce::Component* source, int x, int y) override
    {
        asked = Call { description, source, x, y };
        return interested;
    }

    void itemDropped (const juce::var& description, juce::Component* source, int x, int y) override
    {
        // The list box is read during the drop, so the record shows its state before it goes idle.
        drop = Drop { { description, source, x, y }, listBox->isDragging(), listBox->getInsertIndex(), listBox->getTargetRow() };
    }

    // Set in the fixture's SetUp before any drag event arrives.
    ui::DraggableTableListBox* listBox = nullptr;
    bool interested = true;
    std::optional<Call> asked;
    std::optional<Drop> drop;
};

class DraggableTableListBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        listener.listBox = &listBox;
        listBox.setHeaderHeight (headerHeight);
        listBox.setRowHeight (rowHeight);
        // At 500 high, the 472 pixels under the header hold all 16 rows (400 pixels), so nothing
        // can scroll.
        setListHeight (500);
    }

    void setListHeight (int height)
    {
        listBox.setBounds (0, 0, listWidth, height);
        listBox.updateContent();
    }

    // Every event carries the fixture's description and source, with the point in list-box
    // coordinates.
    juce::DragAndDropTarget::SourceDetails at (int x, int y)
    {
        return { description, &source, { x, y } };
    }

    void hoverAt (int x, int y)
    {
        listBox.itemDragEnter (at (x, y));
    }

    int viewY() const { return listBox.getViewport()->getViewPositionY(); }

    RowsModel model;
    RecordingListener listener;
    // Declared after the model and listener, so it is destroyed before the objects it points to.
    ui::DraggableTableListBox listBox { "list", &model, &listener };
    juce::Component source;
    juce::var description { "rows" };
};

// An idle list must not wake the program: it ticks only while a drag
// hovers over it.
TEST_F (DraggableTableListBoxTest, StartsIdleWithItsTimerStopped)
{
    EXPECT_FALSE (listBox.isDragging());
    EXPECT_EQ (listBox.getInsertIndex(), -1);
    EXPECT_EQ (listBox.getTargetRow(), -1);
    EXPECT_FALSE (listBox.isTimerRunning());
}

TEST_F (DraggableTableListBoxTest, TicksEveryHundredMillisecondsOnlyWhileADragHovers)
{
    hoverAt (100, 40);
    EXPECT_TRUE (listBox.isTimerRunning());
    EXPECT_EQ (listBox.getTimerInterval(), 100);

    listBox.itemDragMove (at (100, 60));
    EXPECT_TRUE (listBox.isTimerRunning());

    // Leaving the list stops the timer, and so does a drop.
    listBox.itemDragExit (at (100, 400));
    EXPECT_FALSE (listBox.isTimerRunning());

    hoverAt (100, 40);
    listBox.itemDropped (at (100, 40));
    EXPECT_FALSE (listBox.isTimerRunning());
}

struct PositionCase
{
    const char* name;
    int numRows;
    int scrolledBy;
    juce::Point<int> pointer;
    int expectedInsertIndex;
    int expectedTargetRow;
};

void PrintTo (const PositionCase& c, std::ostream* os)
{
    *os << c.name;
}

// With a 28-pixel header, y 40 is 12 pixels into row 0 (its upper half) and gives gap 0, while y
// 41 is 13 pixels in and gives gap 1. y 2 is more than a row above the rows, so there is no target
// row but the gap is still 0. LeftEdge (y 100) is 72 pixels down, the lower half of row 2, so the
// gap is 3. ScrolledRows reads 12 + 100 = 112, the upper half of row 4.
const PositionCase positionCases[] = {
    { "UpperHalfOfTheFirstRow", 16, 0, { 100, 40 }, 0, 0 },
    { "LowerHalfOfTheFirstRow", 16, 0, { 100, 41 }, 1, 0 },
    { "LastPixelOfTheFirstRow", 16, 0, { 100, 52 }, 1, 0 },
    { "FirstPixelOfTheSecondRow", 16, 0, { 100, 53 }, 1, 1 },
    { "OverTheHeaderTruncatesToTheFirstRow", 16, 0, { 100, 10 }, 0, 0 },
    { "MoreThanARowAboveTheRows", 16, 0, { 100, 2 }, 0, -1 },
    { "RightOfTheList", 16, 0, { listWidth, 100 }, -1, -1 },
    { "LeftOfTheList", 16, 0, { -1, 100 }, -1, -1 },
    { "LeftEdge", 16, 0, { 0, 100 }, 3, 2 },
    { "LowerHalfOfTheLastRow", 16, 0, { 100, headerHeight + 399 }, 16, 15 },
    { "BelowTheLastRow", 16, 0, { 100, headerHeight + 400 }, 16, -1 },
    { "FarBelowTheLastRow", 16, 0, { 100, 470 }, 16, -1 },
    { "ScrolledRows", 32, 100, { 100, 40 }, 4, 4 },
    { "NoRows", 0, 0, { 100, 40 }, 0, -1 },
    { "NoRowsOutsideTheWidth", 0, 0, { -5, 40 }, -1, -1 },
};

class DraggableTableListBoxPositionTest : public DraggableTableListBoxTest,
                                          public ::testing::WithParamInterface<PositionCase>
{
};

TEST_P (DraggableTableListBoxPositionTest, TracksTheGapAndTheRowUnderThePointer)
{
    const auto& c = GetParam();
    model.numRows = c.numRows;
    listBox.updateContent();
    // Scrolling is set after updateContent; the assert confirms the rows are tall enough to scroll
    // that far.
    listBox.getViewport()->setViewPosition (0, c.scrolledBy);
    ASSERT_EQ (viewY(), c.scrolledBy);

    hoverAt (c.pointer.x, c.pointer.y);

    EXPECT_TRUE (listBox.isDragging());
    EXPECT_EQ (listBox.getInsertIndex(), c.expectedInsertIndex);
    EXPECT_EQ (listBox.getTargetRow(), c.expectedTargetRow);
}

INSTANTIATE_TEST_SUITE_P (Pointers, DraggableTableListBoxPositionTest, ::testing::ValuesIn (positionCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (DraggableTableListBoxTest, AMoveUpdatesBothPositions)
{
    hoverAt (100, 40);
    // y 158 is 130 pixels down, 5 pixels into row 5, so both the gap and the target row are 5.
    listBox.itemDragMove (at (100, headerHeight + 130));

    EXPECT_EQ (listBox.getInsertIndex(), 5);
    EXPECT_EQ (listBox.getTargetRow(), 5);
}

struct SpeedCase
{
    const char* name;
    int y;
    // Scroll speed with its sign: negative means up.
    double expected;
};

void PrintTo (const SpeedCase& c, std::ostream* os)
{
    *os << c.name;
}

const SpeedCase speedCases[] = {
    { "OverTheHeader", 10, -144.0 / 3600.0 },
    { "TopOfTheList", 0, -144.0 / 3600.0 },
    { "FirstPixelBelowTheHeader", headerHeight, -144.0 / 3600.0 },
    { "InsideTheTopZone", 30, -100.0 / 3600.0 },
    { "LastPixelOfTheTopZone", 39, -1.0 / 3600.0 },
    { "BelowTheTopZone", 40, 0.0 },
    { "AboveTheBottomZone", 288, 0.0 },
    { "FirstPixelOfTheBottomZone", 289, 4.0 / 3600.0 },
    { "BottomPixel", 299, 144.0 / 3600.0 },
};

class DraggableTableListBoxSpeedTest : public DraggableTableListBoxTest,
                                       public ::testing::WithParamInterface<SpeedCase>
{
};

TEST_P (DraggableTableListBoxSpeedTest, ScrollsFasterNearerTheEdge)
{
    setListHeight (300);

    // The x coordinate plays no part: the same speed results inside, left of and right of the
    // list.
    for (const auto x : { 100, -50, 1000 })
        EXPECT_DOUBLE_EQ (listBox.getAutoScrollSpeed ({ x, GetParam().y }), GetParam().expected) << "x " << x;
}

INSTANTIATE_TEST_SUITE_P (Edges, DraggableTableListBoxSpeedTest, ::testing::ValuesIn (speedCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// 16 rows of 25 pixels under a viewport of 272: 128 pixels to scroll.
class DraggableTableListBoxScrollTest : public DraggableTableListBoxTest
{
protected:
    void SetUp() override
    {
        DraggableTableListBoxTest::SetUp();
        setListHeight (300);
    }
};

// At y 299, each tick scrolls 5 pixels.
TEST_F (DraggableTableListBoxScrollTest, EachTickAtTheBottomEdgeScrollsFivePixels)
{
    hoverAt (100, 299);

    listBox.timerCallback();
    EXPECT_EQ (viewY(), 5);
    listBox.timerCallback();
    EXPECT_EQ (viewY(), 10);
}

TEST_F (DraggableTableListBoxScrollTest, TheRunningTimerScrollsAHoveringDrag)
{
    hoverAt (100, 299);

    EXPECT_TRUE (pelto_test::pumpMessagesUntil ([this] { return viewY() >= 10; }));
}

TEST_F (DraggableTableListBoxScrollTest, TicksAtTheTopEdgeScrollUpAndStopAtTheTop)
{
    // Starting at 8 pixels, one tick goes up 5 to 3, and the next is held at 0.
    listBox.getViewport()->setViewPosition (0, 8);
    hoverAt (100, 10);

    listBox.timerCallback();
    EXPECT_EQ (viewY(), 3);
    listBox.timerCallback();
    EXPECT_EQ (viewY(), 0);
}

TEST_F (DraggableTableListBoxScrollTest, ScrollingStopsAtTheEndOfTheRows)
{
    hoverAt (100, 299);

    // Forty ticks of 5 pixels would be 200, so reaching 128 shows the scroll is held at the end of
    // the rows.
    for (int tick = 0; tick < 40; ++tick)
        listBox.timerCallback();

    EXPECT_EQ (viewY(), 128);
}

// A tick scrolls the rows but does not recompute the positions; only a drag move does that.
TEST_F (DraggableTableListBoxScrollTest, PositionsKeepTheirValuesWhileTheRowsScrollUnderThePointer)
{
    hoverAt (100, 299);
    const auto insertIndex = listBox.getInsertIndex();
    const auto targetRow = listBox.getTargetRow();

    listBox.timerCallback();

    EXPECT_EQ (listBox.getInsertIndex(), insertIndex);
    EXPECT_EQ (listBox.getTargetRow(), targetRow);
}

struct StillTickCase
{
    const char* name;
    int listHeight;
    int y;
};

void PrintTo (const StillTickCase& c, std::ostream* os)
{
    *os << c.name;
}

const StillTickCase stillTickCases[] = {
    { "SpeedWorthLessThanHalfAPixel", 300, 289 },
    { "SmallestUpwardSpeed", 300, 39 },
    { "NoSpeedInTheMiddle", 300, 150 },
    { "RowsFitTheViewport", 500, 499 },
};

class DraggableTableListBoxStillTickTest : public DraggableTableListBoxTest,
                                           public ::testing::WithParamInterface<StillTickCase>
{
};

TEST_P (DraggableTableListBoxStillTickTest, TickMovesNothing)
{
    setListHeight (GetParam().listHeight);
    // The shorter lists start 60 pixels down so that a tick could move them up or down. The tall
    // list cannot scroll, so it stays at 0.
    listBox.getViewport()->setViewPosition (0, GetParam().listHeight < 400 ? 60 : 0);
    const auto before = viewY();
    hoverAt (100, GetParam().y);

    listBox.timerCallback();

    EXPECT_EQ (viewY(), before);
}

INSTANTIATE_TEST_SUITE_P (Ticks, DraggableTableListBoxStillTickTest, ::testing::ValuesIn (stillTickCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (DraggableTableListBoxScrollTest, LeavingTheListStopsScrollingAndClearsThePositions)
{
    hoverAt (100, 299);
    listBox.itemDragExit (at (100, 320));

    EXPECT_FALSE (listBox.isDragging());
    EXPECT_EQ (listBox.getInsertIndex(), -1);
    EXPECT_EQ (listBox.getTargetRow(), -1);

    // A tick after the drag has left does not scroll.
    listBox.timerCallback();
    EXPECT_EQ (viewY(), 0);
    EXPECT_FALSE (listBox.isTimerRunning());
}

TEST_F (DraggableTableListBoxScrollTest, DropHandsThePositionsOfTheLastMoveToTheListenerThenGoesIdle)
{
    hoverAt (100, 40);
    listBox.itemDragMove (at (100, 299));
    // The drop point is y 41, but the listener sees the positions from the last move at y 299.
    // That point is 271 pixels down, the lower half of row 10, so the gap is 11. The drop's own
    // point still reaches the listener in the call.
    listBox.itemDropped (at (100, 41));

    ASSERT_TRUE (listener.drop.has_value());
    EXPECT_EQ (listener.drop->call.description, description);
    EXPECT_EQ (listener.drop->call.source, &source);
    EXPECT_EQ (listener.drop->call.x, 100);
    EXPECT_EQ (listener.drop->call.y, 41);
    // The list still counts as dragging inside the listener's callback, and goes idle only after
    // it.
    EXPECT_TRUE (listener.drop->dragging);
    EXPECT_EQ (listener.drop->insertIndex, 11);
    EXPECT_EQ (listener.drop->targetRow, 10);

    EXPECT_FALSE (listBox.isDragging());
    EXPECT_EQ (listBox.getInsertIndex(), -1);
    EXPECT_EQ (listBox.getTargetRow(), -1);
    listBox.timerCallback();
    EXPECT_EQ (viewY(), 0);
}

TEST_F (DraggableTableListBoxTest, AsksTheListenerWhetherADragIsWanted)
{
    for (const auto interested : { true, false })
    {
        listener.interested = interested;

        EXPECT_EQ (listBox.isInterestedInDragSource (at (7, 9)), interested);
        ASSERT_TRUE (listener.asked.has_value());
        EXPECT_EQ (listener.asked->description, description);
        EXPECT_EQ (listener.asked->source, &source);
        EXPECT_EQ (listener.asked->x, 7);
        EXPECT_EQ (listener.asked->y, 9);
    }
}

TEST_F (DraggableTableListBoxTest, AGoneSourceReachesTheListenerAsNull)
{
    // SourceDetails refers to its source weakly, so once the component is deleted the listener is
    // handed null.
    auto gone = std::make_unique<juce::Component>();
    const juce::DragAndDropTarget::SourceDetails details { description, gone.get(), { 100, 40 } };
    gone.reset();

    listBox.isInterestedInDragSource (details);
    listBox.itemDragEnter (details);
    listBox.itemDropped (details);

    ASSERT_TRUE (listener.asked.has_value());
    EXPECT_EQ (listener.asked->source, nullptr);
    ASSERT_TRUE (listener.drop.has_value());
    EXPECT_EQ (listener.drop->call.source, nullptr);
}
}
