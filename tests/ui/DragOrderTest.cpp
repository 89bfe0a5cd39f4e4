/*
 * Tests two calculations for rows dragged in a list. DragInsertOrder gives the new order when
 * dragged rows are dropped into a gap, and records where the moved rows then stand. DragCopyTarget
 * maps each destination row of a copy drop to its source row. Table-driven cases are run as
 * parameterised tests named by each case's name field. Separate tests check row removal and that a
 * second calculation on the same object ignores the first.
 */
#include <gtest/gtest.h>

#include "ui/DragCopyTarget.h"
#include "ui/DragInsertOrder.h"

#include <list>
#include <map>
#include <numeric>
#include <vector>

namespace
{
// The current order that DragInsertOrder reads, as a list 0 to rowCount - 1.
std::list<int> rowsInOrder (int rowCount)
{
    std::list<int> rows (static_cast<size_t> (rowCount));
    std::iota (rows.begin(), rows.end(), 0);
    return rows;
}

// The same order as a vector, which is the form getNewOrder returns.
std::vector<int> unchangedOrder (int rowCount)
{
    std::vector<int> rows (static_cast<size_t> (rowCount));
    std::iota (rows.begin(), rows.end(), 0);
    return rows;
}

struct MoveCase
{
    const char* name;
    int rowCount;
    // A gap index: 0 is above the first row, and rowCount is below the last.
    int insertIndex;
    std::vector<int> draggedRows;
    std::vector<int> expectedOrder;
    // The positions in the new order where the dragged rows end up.
    std::vector<int> expectedPositions;
};

void PrintTo (const MoveCase& c, std::ostream* os)
{
    *os << c.name;
}

const MoveCase moveCases[] = {
    { "RowDownPastTwoRows", 8, 3, { 0 }, { 1, 2, 0, 3, 4, 5, 6, 7 }, { 2 } },
    { "TwoRowsUp", 16, 2, { 9, 10 }, { 0, 1, 9, 10, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15 }, { 2, 3 } },
    { "ScatteredRowsBelowTheLastRow", 8, 8, { 1, 4 }, { 0, 2, 3, 5, 6, 7, 1, 4 }, { 6, 7 } },
    { "BlockIntoTheGapInsideItself", 8, 3, { 2, 3 }, unchangedOrder (8), { 2, 3 } },
    { "BlockIntoTheGapAboveItself", 8, 2, { 2, 3 }, unchangedOrder (8), { 2, 3 } },
    { "BlockIntoTheGapBelowItself", 8, 4, { 2, 3 }, unchangedOrder (8), { 2, 3 } },
    { "RowsFromAboveAndBelowTheGap", 8, 2, { 0, 4 }, { 1, 0, 4, 2, 3, 5, 6, 7 }, { 1, 2 } },
    { "LastRowToTheTop", 8, 0, { 7 }, { 7, 0, 1, 2, 3, 4, 5, 6 }, { 0 } },
    { "EveryRowAnywhere", 4, 2, { 0, 1, 2, 3 }, { 0, 1, 2, 3 }, { 0, 1, 2, 3 } },
};

class DragInsertOrderTest : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P (DragInsertOrderTest, GivesTheNewOrderAndWhereTheMovedRowsStand)
{
    const auto& c = GetParam();
    auto current = rowsInOrder (c.rowCount);
    ui::DragInsertOrder order (current);

    EXPECT_EQ (order.getNewOrder (c.insertIndex, c.draggedRows), c.expectedOrder);
    EXPECT_EQ (order.getMovedRowPositions(), c.expectedPositions);
    // Comparing against a fresh list shows that getNewOrder did not change the order it was given.
    EXPECT_EQ (current, rowsInOrder (c.rowCount)) << "the current order is only read";
}

INSTANTIATE_TEST_SUITE_P (Moves, DragInsertOrderTest, ::testing::ValuesIn (moveCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (DragInsertOrderRemovalTest, TakesOutTheDraggedRowsAndCountsTheKeptRowsAboveTheGap)
{
    auto current = rowsInOrder (8);
    ui::DragInsertOrder order (current);
    auto working = rowsInOrder (8);

    // Removing rows 1, 4 and 6 from 0 to 7 changes the working list in place; the kept rows above
    // gap 5 are 0, 2 and 3, so the count is 3.
    EXPECT_EQ (order.removeDraggedRows (working, 5, { 1, 4, 6 }), 3);
    EXPECT_EQ (working, (std::list<int> { 0, 2, 3, 5, 7 }));
}

TEST (DragInsertOrderRemovalTest, EachCalculationStartsAfresh)
{
    auto current = rowsInOrder (8);
    ui::DragInsertOrder order (current);

    // This result is thrown away; the next call must not carry anything over from it.
    order.getNewOrder (8, { 0, 1, 2 });
    EXPECT_EQ (order.getNewOrder (3, { 0 }), (std::vector<int> { 1, 2, 0, 3, 4, 5, 6, 7 }));
    EXPECT_EQ (order.getMovedRowPositions(), std::vector<int> { 2 });
}

struct CopyCase
{
    const char* name;
    int rowCount;
    int targetRow;
    std::vector<int> draggedRows;
    // Destination row mapped to source row.
    std::map<int, int> expected;
};

void PrintTo (const CopyCase& c, std::ostream* os)
{
    *os << c.name;
}

const CopyCase copyCases[] = {
    { "BlockShiftedUpToEndOnTheLastRow", 8, 6, { 1, 2, 3 }, { { 5, 1 }, { 6, 2 }, { 7, 3 } } },
    { "GapsBetweenTheRowsClose", 16, 0, { 2, 7 }, { { 0, 2 }, { 1, 7 } } },
    { "EveryRowOntoItself", 8, 4, { 0, 1, 2, 3, 4, 5, 6, 7 },
      { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 }, { 6, 6 }, { 7, 7 } } },
    { "RowOntoItself", 16, 3, { 3 }, { { 3, 3 } } },
    { "OverlappingSourcesAndDestinations", 16, 1, { 0, 1 }, { { 1, 0 }, { 2, 1 } } },
    { "OntoTheLastRow", 8, 7, { 0 }, { { 7, 0 } } },
};

class DragCopyTargetTest : public ::testing::TestWithParam<CopyCase>
{
};

TEST_P (DragCopyTargetTest, MapsEachDestinationToItsSource)
{
    const auto& c = GetParam();
    ui::DragCopyTarget target (c.rowCount);

    EXPECT_EQ (target.getDestinationToSource (c.targetRow, c.draggedRows), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Copies, DragCopyTargetTest, ::testing::ValuesIn (copyCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (DragCopyTargetRepeatTest, EachCalculationStartsAfresh)
{
    ui::DragCopyTarget target (8);

    target.getDestinationToSource (0, { 0, 1, 2 });
    EXPECT_EQ (target.getDestinationToSource (4, { 6 }), (std::map<int, int> { { 4, 6 } }));
}
}
