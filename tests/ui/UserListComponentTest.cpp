/*
 * Tests UserListComponent with a FakeView that supplies the columns and paints the rows, and a
 * RecordingController that turns each callback into a string in a log. Each test compares that log
 * with the strings it expects. Drags reach the list in two ways: directly through its
 * DragAndDropTarget methods, with descriptions built by UserListDragItem, or as mouse events on
 * the window's peer in the mouse-drag fixture. Tables of cases cover which descriptions the list
 * accepts, what a drop does for a given pointer and Ctrl state, and what each row paints while a
 * drag hovers. The fixture saves the global modifier keys and restores them after each test.
 */
#include <gtest/gtest.h>

#include "data/DataChangeBroadcaster.h"
#include "gui_support/GuiTestSupport.h"
#include "support/MessageLoop.h"
#include "ui/DraggableTableListBox.h"
#include "ui/ScopedModalDialogState.h"
#include "ui/UserListComponent.h"
#include "ui/UserListControllerInterface.h"
#include "ui/UserListDragItem.h"
#include "ui/UserListViewInterface.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// With 25-pixel rows, a content y of 70 falls 20 pixels into row 2, in its lower half; the drop
// and feedback cases rely on this.
constexpr int rowHeight = 25;
constexpr int headerHeight = 28;
constexpr int listWidth = 400;

// Three distinct colours, so a sampled pixel shows whether the view, the insert line or the copy
// target painted it.
const juce::Colour rowBackground { 0xFF0000FF };
const juce::Colour insertLine { 0xFFFF0000 };
const juce::Colour copyTarget { 0xFF00FF00 };

// Rows filled with one colour; a cell shows a small square in whatever
// colour the table left in the graphics context.
class FakeView : public ui::UserListViewInterface
{
public:
    int getNumRows() override { return numRows; }
    int getNumColumns() override { return numColumns; }
    juce::String getColumnName (int columnId) override { return "Column " + juce::String (columnId); }
    // Column widths become 41 to 44, which the header test reads back.
    int getColumnWidth (int columnId) override { return 40 + columnId; }
    int getColumnMinimumWidth (int) override { return 20; }
    int getColumnPropertyFlags (int) override { return 3; }

    void paintRowBackground (juce::Graphics& g, int, int, int, bool) override { g.fillAll (rowBackground); }
    // Paints a 4 by 4 square at y 10 in the context's current colour, so a snapshot shows which
    // colour the table left set.
    void paintCell (juce::Graphics& g, int, int, int, int, bool) override { g.fillRect (0, 10, 4, 4); }
    juce::Component* refreshComponentForCell (int, int, bool, juce::Component*) override { return nullptr; }

    int numRows = 8;
    int numColumns = 4;
};

// Joins with commas: {3, 5} gives "3,5" and an empty vector gives an empty string.
std::string join (const std::vector<int>& values)
{
    std::string text;

    for (const auto value : values)
        text += (text.empty() ? "" : ",") + std::to_string (value);

    return text;
}

class RecordingController : public ui::UserListControllerInterface
{
public:
    void selectionChanged (const std::vector<int>& rows) override { events.push_back ("selectionChanged " + join (rows)); }
    void selectionUpdated() override { events.push_back ("selectionUpdated"); }
    void contentUpdated() override { events.push_back ("contentUpdated"); }

    void reorderSlots (const std::vector<int>& newOrder, int dropRow) override
    {
        events.push_back ("reorderSlots " + join (newOrder) + "|" + std::to_string (dropRow));
    }

    void copySlots (const std::map<int, int>& destinationToSource, int dropRow) override
    {
        std::string map;

        // std::map orders by destination, so the string is always ascending, for example
        // "5<1,6<2,7<3".
        for (const auto& [destination, source] : destinationToSource)
            map += (map.empty() ? "" : ",") + std::to_string (destination) + "<" + std::to_string (source);

        events.push_back ("copySlots " + map + "|" + std::to_string (dropRow));
    }

    std::vector<std::string> events;
};

// Indexing a SparseSet yields its values, not its ranges, so ranges [1,2) and [4,5) give {1, 4}.
std::vector<int> toVector (const juce::SparseSet<int>& rows)
{
    std::vector<int> values;

    for (int i = 0; i < rows.size(); ++i)
        values.push_back (rows[i]);

    return values;
}

juce::var rowsDescription (const juce::String& typeName, const std::vector<int>& rows)
{
    ui::UserListDragItem item (typeName);

    for (const auto row : rows)
        item.addRow (row);

    // The description takes the form ["type", [rows]], as the drag-source test expects.
    return item.toVar();
}

class UserListComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        component = std::make_unique<UserListComponent> (&view, &controller);
        component->setHeaderHeight (headerHeight);
        component->setRowHeight (rowHeight);
        component->setDragItemTypeName (userListDragItemTypeName);
        component->setInsertLineColour (insertLine);
        component->setCopyTargetColour (copyTarget);
        // The list is taller than its 8 rows.
        component->setSize (listWidth, 500);
        // Construction already reported the selection of row 0, so the log starts empty for each
        // test.
        controller.events.clear();
    }

    void TearDown() override
    {
        // holdCtrl and holdCtrlKey write the process-wide current modifiers, which would otherwise
        // carry into later tests.
        juce::ModifierKeys::currentModifiers = savedModifiers;
    }

    static void holdCtrl (bool held)
    {
        // Replaces every modifier, not only Ctrl.
        juce::ModifierKeys::currentModifiers = held ? juce::ModifierKeys (juce::ModifierKeys::ctrlModifier)
                                                    : juce::ModifierKeys();
    }

    ui::DraggableTableListBox& list() { return component->getListBox(); }

    juce::DragAndDropTarget::SourceDetails at (const juce::var& description, juce::Point<int> position)
    {
        // The list itself is the source component, as in a drag made within the list.
        return { description, &list(), position };
    }

    // y is the content position: pixels below the top of the first row.
    void hover (const std::vector<int>& rows, int x, int y)
    {
        // The description carries the same type name the component was given, so hovering with it
        // is accepted.
        list().itemDragEnter (at (rowsDescription (userListDragItemTypeName, rows), { x, headerHeight + y }));
    }

    void drop (const std::vector<int>& rows, int x, int y)
    {
        list().itemDropped (at (rowsDescription (userListDragItemTypeName, rows), { x, headerHeight + y }));
    }

    std::vector<int> selectedRows() const { return toVector (component->getSelectedRows()); }

    FakeView view;
    RecordingController controller;
    std::unique_ptr<UserListComponent> component;
    // Captured when the fixture is built, before any test changes the modifiers.
    const juce::ModifierKeys savedModifiers = juce::ModifierKeys::currentModifiers;
};

TEST (UserListComponentConstructionTest, SelectsRowZeroAndTellsTheController)
{
    FakeView view;
    RecordingController controller;
    UserListComponent component (&view, &controller);

    // Construction alone selects row 0 and reports it like a click, and the component starts at
    // 600 by 400.
    EXPECT_EQ (controller.events, (std::vector<std::string> { "selectionChanged 0", "selectionUpdated" }));
    EXPECT_EQ (toVector (component.getSelectedRows()), std::vector<int> { 0 });
    EXPECT_EQ (component.getWidth(), 600);
    EXPECT_EQ (component.getHeight(), 400);
}

TEST (UserListComponentConstructionTest, BuildsTheHeaderFromTheView)
{
    FakeView view;
    RecordingController controller;
    UserListComponent component (&view, &controller);
    auto& list = component.getListBox();
    auto& header = list.getHeader();

    EXPECT_EQ (list.getParentComponent(), &component);
    EXPECT_TRUE (list.isVisible());
    EXPECT_EQ (list.getName(), "userList");
    // Counting only visible columns; the ids come back 1 to 4 in the view's order.
    ASSERT_EQ (header.getNumColumns (true), 4);

    for (int columnId = 1; columnId <= 4; ++columnId)
    {
        EXPECT_EQ (header.getColumnIdOfIndex (columnId - 1, true), columnId);
        EXPECT_EQ (header.getColumnName (columnId), "Column " + juce::String (columnId));
        EXPECT_EQ (header.getColumnWidth (columnId), 40 + columnId);
    }

    EXPECT_FALSE (header.isPopupMenuActive());
    EXPECT_EQ (header.findColour (juce::TableHeaderComponent::textColourId), juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (header.findColour (juce::TableHeaderComponent::backgroundColourId), juce::Colour (0xFF111111));
    EXPECT_EQ (header.findColour (juce::TableHeaderComponent::highlightColourId), juce::Colour (0xFF111111));
}

TEST (UserListComponentConstructionTest, AViewWithoutColumnsLeavesTheHeaderColoursAlone)
{
    FakeView view;
    // With no columns, the header colours are left unspecified.
    view.numColumns = 0;
    RecordingController controller;
    UserListComponent component (&view, &controller);
    const auto& header = component.getListBox().getHeader();

    EXPECT_EQ (header.getNumColumns (true), 0);
    EXPECT_FALSE (header.isColourSpecified (juce::TableHeaderComponent::textColourId));
    EXPECT_FALSE (header.isColourSpecified (juce::TableHeaderComponent::backgroundColourId));
}

TEST_F (UserListComponentTest, LeavesNinetyPixelsBelowTheList)
{
    component->setSize (720, 530);

    // 530 minus 440 leaves the 90 pixels, and a pixel in that strip shows the component's own
    // background.
    EXPECT_EQ (list().getBounds(), juce::Rectangle<int> (0, 0, 720, 440));

    const auto image = component->createComponentSnapshot (component->getLocalBounds());
    EXPECT_EQ (image.getPixelAt (10, 500), juce::Colour (0xFF111111));
}

TEST_F (UserListComponentTest, SetsTheListsLooks)
{
    component->setListBackgroundColour (juce::Colours::black);
    component->setRowHeight (0);

    EXPECT_EQ (list().findColour (juce::ListBox::backgroundColourId), juce::Colours::black);
    // A row height of 0 is expected to become 1.
    EXPECT_EQ (list().getRowHeight(), 1);
    EXPECT_EQ (list().getHeader().getHeight(), headerHeight);
    EXPECT_EQ (list().getViewport()->getY(), headerHeight);
}

TEST_F (UserListComponentTest, ClickAndCtrlClickAreReported)
{
    // A plain click on 3 then a Ctrl-click on 5 adds to the selection; each one reports
    // selectionChanged and selectionUpdated.
    list().selectRowsBasedOnModifierKeys (3, juce::ModifierKeys(), false);
    list().selectRowsBasedOnModifierKeys (5, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier), false);

    EXPECT_EQ (controller.events, (std::vector<std::string> { "selectionChanged 3", "selectionUpdated",
                                                               "selectionChanged 3,5", "selectionUpdated" }));
}

TEST_F (UserListComponentTest, SettingTheSelectionDoesNotTellTheController)
{
    juce::SparseSet<int> rows;
    rows.addRange ({ 1, 2 });
    rows.addRange ({ 4, 5 });

    // Ranges [1,2) and [4,5) select rows 1 and 4, and setting them from code is not reported.
    component->setSelectedRows (rows);

    EXPECT_EQ (selectedRows(), (std::vector<int> { 1, 4 }));
    EXPECT_TRUE (controller.events.empty());
}

TEST_F (UserListComponentTest, DraggedRowsCarryTheTypeNameAndTheRows)
{
    juce::SparseSet<int> rows;
    rows.addRange ({ 5, 6 });
    rows.addRange ({ 2, 3 });

    const auto description = component->getDragSourceDescription (rows);

    // The rows were added out of order but the description lists them ascending.
    EXPECT_EQ (juce::JSON::toString (description, true), R"(["UserListDragItem", [2, 5]])");
}

TEST_F (UserListComponentTest, ADataChangeRefreshesTheListAndTellsTheController)
{
    view.numRows = 16;

    // Each notification is dispatched on its own, so each one gives one contentUpdated.
    data::DataChangeBroadcaster::getInstance()->sendChangeNotification();
    pelto_test::dispatchPendingMessages();
    data::DataChangeBroadcaster::getInstance()->sendChangeNotification();
    pelto_test::dispatchPendingMessages();

    EXPECT_EQ (controller.events, (std::vector<std::string> { "contentUpdated", "contentUpdated" }));
    // 16 rows of 25 pixels make the list content 400 pixels tall, and the selection stays at row
    // 0.
    EXPECT_EQ (list().getViewport()->getViewedComponent()->getHeight(), 16 * rowHeight);
    EXPECT_EQ (selectedRows(), std::vector<int> { 0 });
}

TEST_F (UserListComponentTest, ADestroyedListHearsNoMoreChanges)
{
    data::DataChangeBroadcaster::getInstance()->sendChangeNotification();
    // The notification is still queued when the component is destroyed; the expectation is that it
    // is not delivered to it.
    component.reset();
    pelto_test::dispatchPendingMessages();

    EXPECT_TRUE (controller.events.empty());
}

TEST_F (UserListComponentTest, CanBeDestroyedWhileADragHovers)
{
    hover ({ 1 }, 100, 250);
    component.reset();
    pelto_test::dispatchPendingMessages();

    EXPECT_TRUE (controller.events.empty());
}

TEST_F (UserListComponentTest, DestroyingAfterTheBroadcasterIsGoneDoesNotBuildANewOne)
{
    // The broadcaster is deleted first; destroying the component must not create it again.
    delete data::DataChangeBroadcaster::getInstanceWithoutCreating();

    component.reset();

    EXPECT_EQ (data::DataChangeBroadcaster::getInstanceWithoutCreating(), nullptr);
}

struct InterestCase
{
    const char* name;
    juce::var description;
    bool expected;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo (const InterestCase& c, std::ostream* os)
{
    *os << c.name;
}

juce::var arrayOf (std::initializer_list<juce::var> elements)
{
    return juce::Array<juce::var> (elements);
}

// The type name must match in full and in case, the second element must be an array, and later
// elements are ignored. An empty row array is still accepted.
const InterestCase interestCases[] = {
    { "OwnRows", arrayOf ({ "UserListDragItem", arrayOf ({ 2, 5 }) }), true },
    { "NoRows", arrayOf ({ "UserListDragItem", arrayOf ({}) }), true },
    { "ThirdElementIgnored", arrayOf ({ "UserListDragItem", arrayOf ({ 2 }), "more" }), true },
    { "InitialTypeName", arrayOf ({ "UserListDrag", arrayOf ({ 2 }) }), false },
    { "LowerCaseTypeName", arrayOf ({ "userlistdragitem", arrayOf ({ 2 }) }), false },
    { "PlainString", juce::var ("UserListDragItem"), false },
    { "RowsNotAnArray", arrayOf ({ "UserListDragItem", 2 }), false },
    { "TypeNameNotAString", arrayOf ({ 1, arrayOf ({ 2 }) }), false },
    { "OneElement", arrayOf ({ "UserListDragItem" }), false },
    { "Nothing", juce::var(), false },
};

class UserListComponentInterestTest : public UserListComponentTest,
                                      public ::testing::WithParamInterface<InterestCase>
{
};

TEST_P (UserListComponentInterestTest, WantsOnlyRowsOfItsOwnTypeName)
{
    EXPECT_EQ (list().isInterestedInDragSource (at (GetParam().description, { 100, 100 })), GetParam().expected);
}

TEST_P (UserListComponentInterestTest, TakesOnlyDropsOfItsOwnTypeName)
{
    // Entering then dropping at content y 70; the description counts as taken if the controller
    // hears anything.
    list().itemDragEnter (at (GetParam().description, { 100, headerHeight + 70 }));
    list().itemDropped (at (GetParam().description, { 100, headerHeight + 70 }));

    EXPECT_EQ (controller.events.empty(), ! GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Descriptions, UserListComponentInterestTest, ::testing::ValuesIn (interestCases),
                          [] (const auto& info) { return std::string (info.param.name); });

struct DropCase
{
    const char* name;
    std::vector<int> rows;
    juce::Point<int> pointer;   // y in content pixels
    bool ctrlWhileHovering;
    bool ctrlAtDrop;
    std::vector<std::string> expectedEvents;
    std::vector<int> expectedSelection;
};

void PrintTo (const DropCase& c, std::ostream* os)
{
    *os << c.name;
}

// MoveRowDown: y 70 is the lower half of row 2, so the insert index is 3 and row 0 lands at 2.
// CopyBlock: y 160 is row 6, but three rows from 6 would pass row 7, so the copy starts at 5.
// Below the last row a move goes to index 8 and a copy does nothing. Rows 2 and 3 dropped at y 45
// go into index 2, which leaves the order unchanged. Pointers outside the width and invalid,
// repeated or descending rows change nothing.
const DropCase dropCases[] = {
    { "MoveRowDown", { 0 }, { 100, 70 }, false, false,
      { "reorderSlots 1,2,0,3,4,5,6,7|3", "selectionChanged 2", "selectionUpdated" }, { 2 } },
    { "CopyBlockShiftedUpFromNearTheEnd", { 1, 2, 3 }, { 100, 160 }, true, true,
      { "copySlots 5<1,6<2,7<3|6", "selectionChanged 5,6,7", "selectionUpdated" }, { 5, 6, 7 } },
    { "CopyBelowTheLastRowDoesNothing", { 1 }, { 100, 250 }, true, true, {}, { 0 } },
    { "MoveBelowTheLastRowGoesToTheEnd", { 1 }, { 100, 250 }, false, false,
      { "reorderSlots 0,2,3,4,5,6,7,1|8", "selectionChanged 7", "selectionUpdated" }, { 7 } },
    { "BlockIntoTheGapAboveItself", { 2, 3 }, { 100, 45 }, false, false,
      { "reorderSlots 0,1,2,3,4,5,6,7|2", "selectionChanged 2,3", "selectionUpdated" }, { 2, 3 } },
    { "CtrlReleasedBeforeTheDropMoves", { 0 }, { 100, 70 }, true, false,
      { "reorderSlots 1,2,0,3,4,5,6,7|3", "selectionChanged 2", "selectionUpdated" }, { 2 } },
    { "CtrlPressedBeforeTheDropCopies", { 0 }, { 100, 70 }, false, true,
      { "copySlots 2<0|2", "selectionChanged 2", "selectionUpdated" }, { 2 } },
    { "CopyRowOntoItself", { 3 }, { 100, 80 }, true, true,
      { "copySlots 3<3|3", "selectionChanged 3", "selectionUpdated" }, { 3 } },
    { "MoveBesideTheListDoesNothing", { 1 }, { listWidth, 70 }, false, false, {}, { 0 } },
    { "CopyBesideTheListDoesNothing", { 1 }, { -1, 70 }, true, true, {}, { 0 } },
    { "RowBeyondTheListIsIgnored", { 8 }, { 100, 70 }, false, false, {}, { 0 } },
    { "NegativeRowIsIgnored", { -1 }, { 100, 70 }, true, true, {}, { 0 } },
    { "RepeatedRowIsIgnored", { 3, 3 }, { 100, 70 }, false, false, {}, { 0 } },
    { "DescendingRowsAreIgnored", { 4, 1 }, { 100, 70 }, true, true, {}, { 0 } },
};

class UserListComponentDropTest : public UserListComponentTest,
                                  public ::testing::WithParamInterface<DropCase>
{
};

TEST_P (UserListComponentDropTest, MovesOrCopiesTheRowsAndSelectsWhereTheyLanded)
{
    const auto& c = GetParam();

    // Ctrl is set apart for the hover and for the drop; the cases show that only its state at the
    // drop chooses move or copy.
    holdCtrl (c.ctrlWhileHovering);
    hover (c.rows, c.pointer.x, c.pointer.y);
    holdCtrl (c.ctrlAtDrop);
    drop (c.rows, c.pointer.x, c.pointer.y);

    EXPECT_EQ (controller.events, c.expectedEvents);
    EXPECT_EQ (selectedRows(), c.expectedSelection);
    // Every drop, taken or not, ends the list's dragging state.
    EXPECT_FALSE (list().isDragging());
}

INSTANTIATE_TEST_SUITE_P (Drops, UserListComponentDropTest, ::testing::ValuesIn (dropCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// One letter per row: '.' only the row's own background, 't' a line along
// its top, 'b' a line along its bottom, 'f' filled.
struct FeedbackCase
{
    const char* name;
    bool hovering;
    juce::Point<int> pointer;   // y in content pixels
    bool ctrl;
    const char* expected;
};

void PrintTo (const FeedbackCase& c, std::ostream* os)
{
    *os << c.name;
}

// y 5 is the upper half of row 0, giving a line at its top. y 70 puts the line at the top of row
// 3, and y 250 below the last row marks the bottom of row 7. A copy fills the row under the
// pointer. Beside the list, below it with Ctrl, or with no drag at all, nothing is marked.
const FeedbackCase feedbackCases[] = {
    { "MoveAboveTheFirstRow", true, { 100, 5 }, false, "t......." },
    { "MoveBetweenRows", true, { 100, 70 }, false, "...t...." },
    { "MoveBelowTheLastRow", true, { 100, 250 }, false, ".......b" },
    { "MoveBesideTheList", true, { listWidth, 70 }, false, "........" },
    { "CopyOntoARow", true, { 100, 160 }, true, "......f." },
    { "CopyBelowTheLastRow", true, { 100, 250 }, true, "........" },
    { "NoDrag", false, { 100, 70 }, false, "........" },
    { "NoDragWithCtrl", false, { 100, 70 }, true, "........" },
};

class UserListComponentFeedbackTest : public UserListComponentTest,
                                      public ::testing::WithParamInterface<FeedbackCase>
{
protected:
    // Paints one row through the component into a 50 by 25 image and samples column 5. A line
    // means two pixels of insertLine at the top or bottom with the row background just inside. Any
    // other result gives '?', which no expected string holds, so stray paint fails the case.
    char paintedMark (int row)
    {
        constexpr int width = 50;
        juce::Image image (juce::Image::ARGB, width, rowHeight, true);
        {
            juce::Graphics g (image);
            component->paintRowBackground (g, row, width, rowHeight, false);
        }

        const auto at = [&image] (int y) { return image.getPixelAt (5, y); };

        if (at (0) == copyTarget && at (rowHeight / 2) == copyTarget && at (rowHeight - 1) == copyTarget)
            return 'f';

        const auto middleIsBackground = at (2) == rowBackground && at (rowHeight - 3) == rowBackground;
        const auto top = at (0) == insertLine && at (1) == insertLine;
        const auto bottom = at (rowHeight - 2) == insertLine && at (rowHeight - 1) == insertLine;

        if (middleIsBackground && top && at (rowHeight - 1) == rowBackground)
            return 't';
        if (middleIsBackground && bottom && at (0) == rowBackground)
            return 'b';
        if (middleIsBackground && at (0) == rowBackground && at (rowHeight - 1) == rowBackground)
            return '.';

        return '?';
    }
};

TEST_P (UserListComponentFeedbackTest, PaintsOverTheViewsRowBackground)
{
    const auto& c = GetParam();

    if (c.hovering)
        hover ({ 1, 2, 3 }, c.pointer.x, c.pointer.y);

    // Ctrl is set after the hover, so the marks reflect the modifiers at paint time; CopyOntoARow
    // fills a row although its hover had no Ctrl.
    holdCtrl (c.ctrl);

    std::string painted;
    for (int row = 0; row < view.numRows; ++row)
        painted += paintedMark (row);

    EXPECT_EQ (painted, c.expected);
}

INSTANTIATE_TEST_SUITE_P (Hovers, UserListComponentFeedbackTest, ::testing::ValuesIn (feedbackCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (UserListComponentTest, FeedbackGoesWhenTheDragLeaves)
{
    hover ({ 1 }, 100, 70);
    // The drag leaves with the pointer outside; row 3, which had the line at y 70, then shows only
    // its background.
    list().itemDragExit (at (rowsDescription (userListDragItemTypeName, { 1 }), { 100, 600 }));

    juce::Image image (juce::Image::ARGB, 50, rowHeight, true);
    juce::Graphics g (image);
    component->paintRowBackground (g, 3, 50, rowHeight, false);

    EXPECT_EQ (image.getPixelAt (5, 0), rowBackground);
}

TEST_F (UserListComponentTest, TheListShowsTheInsertLineAndWhiteCells)
{
    // y 45 is the lower half of row 1, so the line is expected at the top of row 2 in the list's
    // own snapshot, two pixels deep. The cell square in row 4 is expected in white.
    hover ({ 5 }, 100, 45);

    const auto image = list().createComponentSnapshot (list().getLocalBounds());
    const auto rowTop = [] (int row) { return headerHeight + row * rowHeight; };

    EXPECT_EQ (image.getPixelAt (100, rowTop (2)), insertLine);
    EXPECT_EQ (image.getPixelAt (100, rowTop (2) + 2), rowBackground);
    EXPECT_EQ (image.getPixelAt (100, rowTop (3)), rowBackground);
    EXPECT_EQ (image.getPixelAt (1, rowTop (4) + 11), juce::Colours::white);
}

// A drag made with the mouse through the window's peer, as the windowing
// layer delivers it: the library itself finds the component as the drag
// container and the list as the drop target. The layer tracks Ctrl in the
// current modifiers from key and mouse events before it hands a mouse event
// on, so the tests set it there. The X server's own input is shared by the
// tests that run in parallel, so it is not used here.
class UserListComponentMouseDragTest : public UserListComponentTest
{
protected:
    void SetUp() override
    {
        UserListComponentTest::SetUp();
        // Putting the component on the desktop gives it a peer to take mouse events; the dispatch
        // lets the showing finish.
        component->addToDesktop (0);
        component->setTopLeftPosition (40, 40);
        component->setVisible (true);
        pelto_test::dispatchPendingMessages();
    }

    // The dropped image fades out in a window of its own; it has to be gone
    // before the windowing system shuts down.
    void TearDown() override
    {
        // A test that ended mid-drag releases the button first, then waits until drag-and-drop has
        // ended and the fade has stopped.
        if (juce::Desktop::getInstance().getMainMouseSource().isDragging())
            mouseAt (0, false);

        EXPECT_TRUE (pelto_test::pumpMessagesUntil ([this]
        {
            return ! component->isDragAndDropActive() && ! juce::Desktop::getInstance().getAnimator().isAnimating();
        }));
        UserListComponentTest::TearDown();
    }

    // y is the content position in the list, as for hover().
    void mouseAt (int y, bool buttonDown)
    {
        auto* peer = component->getPeer();
        ASSERT_NE (peer, nullptr);

        // The list point at x 100 is turned into the peer component's coordinates.
        const auto position = peer->getComponent().getLocalPoint (&list(), juce::Point<int> (100, headerHeight + y));
        // Each event is stamped 50 ms after the one before.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(),
                                juce::ModifierKeys (buttonDown ? juce::ModifierKeys::leftButtonModifier : 0),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                eventTime += 50);
    }

    static void holdCtrlKey (bool held)
    {
        const auto& current = juce::ModifierKeys::currentModifiers;
        // Only the Ctrl flag changes; the mouse button flags in the current modifiers are kept.
        juce::ModifierKeys::currentModifiers = held ? current.withFlags (juce::ModifierKeys::ctrlModifier)
                                                    : current.withoutFlags (juce::ModifierKeys::ctrlModifier);
    }

    // Presses on row 2 of the selected rows 1 and 2 and drags them down to
    // the upper half of row 6.
    void dragRowsOneAndTwoToRowSix()
    {
        juce::SparseSet<int> rows;
        // The range [1,3) selects rows 1 and 2.
        rows.addRange ({ 1, 3 });
        component->setSelectedRows (rows);

        // The press is at y 55, 5 pixels into row 2. Steps of 10 then reach y 155, 5 pixels into
        // row 6, its upper half.
        mouseAt (2 * rowHeight + 5, true);

        for (int y = 2 * rowHeight + 15; y <= 6 * rowHeight + 5; y += 10)
            mouseAt (y, true);
    }

    juce::int64 eventTime = juce::Time::currentTimeMillis();
};

TEST_F (UserListComponentMouseDragTest, DraggingSelectedRowsMovesThem)
{
    dragRowsOneAndTwoToRowSix();

    ASSERT_TRUE (component->isDragAndDropActive());
    EXPECT_TRUE (list().isDragging());
    // The upper half of row 6 gives insert index 6.
    EXPECT_EQ (list().getInsertIndex(), 6);

    mouseAt (6 * rowHeight + 5, false);

    // Rows 1 and 2 go before old row 6 and land at 4 and 5.
    EXPECT_EQ (controller.events, (std::vector<std::string> { "reorderSlots 0,3,4,5,1,2,6,7|6",
                                                               "selectionChanged 4,5", "selectionUpdated" }));
    EXPECT_EQ (selectedRows(), (std::vector<int> { 4, 5 }));
    EXPECT_FALSE (list().isDragging());
}

TEST_F (UserListComponentMouseDragTest, CtrlHeldAtTheReleaseCopies)
{
    dragRowsOneAndTwoToRowSix();
    holdCtrlKey (true);
    // Another move with Ctrl held passes the new modifiers to the drag, and the snapshot then
    // shows row 6 in the copy colour.
    mouseAt (6 * rowHeight + 6, true);

    const auto image = list().createComponentSnapshot (list().getLocalBounds());
    EXPECT_EQ (image.getPixelAt (100, headerHeight + 6 * rowHeight + 12), copyTarget);

    mouseAt (6 * rowHeight + 6, false);

    // The two rows are copied onto rows 6 and 7, starting at the row under the pointer.
    EXPECT_EQ (controller.events, (std::vector<std::string> { "copySlots 6<1,7<2|6",
                                                               "selectionChanged 6,7", "selectionUpdated" }));
    EXPECT_EQ (selectedRows(), (std::vector<int> { 6, 7 }));
}

TEST_F (UserListComponentMouseDragTest, CtrlLetGoBeforeTheReleaseMoves)
{
    // Ctrl is held through the whole drag and let go just before the release, and the drop is a
    // move.
    holdCtrlKey (true);
    dragRowsOneAndTwoToRowSix();
    holdCtrlKey (false);
    mouseAt (6 * rowHeight + 5, false);

    EXPECT_EQ (controller.events, (std::vector<std::string> { "reorderSlots 0,3,4,5,1,2,6,7|6",
                                                               "selectionChanged 4,5", "selectionUpdated" }));
}

// The automatic receive at start-up can open its dialog while the user is
// still dragging; the release then belongs to the dialog, with or without
// the Ctrl of a shortcut still held.
TEST_F (UserListComponentMouseDragTest, AReleaseWhileADialogIsUpChangesNothing)
{
    // Runs once without and once with Ctrl. The release falls while ScopedModalDialogState is in
    // scope, and is expected to change nothing and leave rows 1 and 2 selected.
    for (const auto ctrl : { false, true })
    {
        dragRowsOneAndTwoToRowSix();
        ASSERT_TRUE (list().isDragging());

        {
            ui::ScopedModalDialogState dialog;
            holdCtrlKey (ctrl);
            mouseAt (6 * rowHeight + 5, false);
        }
        holdCtrlKey (false);

        EXPECT_EQ (controller.events, std::vector<std::string>()) << "ctrl " << ctrl;
        EXPECT_EQ (selectedRows(), (std::vector<int> { 1, 2 }));
        EXPECT_FALSE (list().isDragging());

        // Each round waits for the drag and its fade to end and clears the log before the next
        // one.
        EXPECT_TRUE (pelto_test::pumpMessagesUntil ([this]
        {
            return ! component->isDragAndDropActive() && ! juce::Desktop::getInstance().getAnimator().isAnimating();
        }));
        controller.events.clear();
    }
}

TEST (UserListDragItemTest, ReadsTheRowsAsIntegers)
{
    const auto description = arrayOf ({ "SomeType", arrayOf ({ 2, "5", 3.7 }), "more" });
    const ui::UserListDragItem item (description);

    // The rows are read as integers: "5" gives 5 and 3.7 gives 3. The third element is dropped.
    EXPECT_EQ (item.getRows(), (std::vector<int> { 2, 5, 3 }));
    EXPECT_EQ (juce::JSON::toString (item.toVar(), true), R"(["SomeType", [2, 5, 3]])");
}

TEST (UserListDragItemTest, AnythingElseGivesNoTypeAndNoRows)
{
    // A first element that is not a string gives an empty type name and no rows.
    const ui::UserListDragItem item (arrayOf ({ 7, arrayOf ({ 2 }) }));

    EXPECT_TRUE (item.getRows().empty());
    EXPECT_EQ (juce::JSON::toString (item.toVar(), true), R"(["", []])");
}
}
