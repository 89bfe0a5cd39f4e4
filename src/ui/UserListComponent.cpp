/*
 * A slot-list table that takes its columns, row count and painting from a view interface and
 * reports the user's selection, drag-moves and Ctrl drag-copies to a controller interface. The
 * constructor builds a DraggableTableListBox with this component as its model and drag listener,
 * adds the view's columns, selects row 0 and registers with the data-change broadcaster, whose
 * dataChanged calls refresh the list and then notify the controller. Dragged rows travel as a
 * UserListDragItem tagged with dragItemTypeName. A drop is acted on only when the name matches and
 * the rows are distinct, ascending and in range. While a drag runs, row backgrounds show either
 * the copy target or an insert line.
 */
#include "ui/UserListComponent.h"

#include "data/DataChangeBroadcaster.h"
#include "ui/DragCopyTarget.h"
#include "ui/DragInsertOrder.h"
#include "ui/DraggableTableListBox.h"
#include "ui/ModalDialogState.h"
#include "ui/UserListControllerInterface.h"
#include "ui/UserListDragItem.h"
#include "ui/UserListViewInterface.h"

#include <algorithm>
#include <functional>
#include <list>
#include <numeric>

// A list accepts another list's drag only when both have been given the same name through
// setDragItemTypeName, such as this one.
const juce::String userListDragItemTypeName { "UserListDragItem" };

namespace
{
// Room below the list: the tab pages are taller than the visible window.
constexpr int bottomGap = 90;
// Height in pixels of the line drawn at the top or bottom of a row during a move drag.
constexpr int insertLineThickness = 2;

const juce::Colour backgroundColour { 0xFF111111 };
const juce::Colour headerTextColour { 0xFFFFFFFF };
const juce::Colour cellTextColour { 0xFFFFFFFF };

// Each row is added as its own one-wide range [row, row + 1), so the set holds exactly the listed
// rows.
juce::SparseSet<int> toSparseSet (const std::vector<int>& rows)
{
    juce::SparseSet<int> set;

    for (const auto row : rows)
        set.addRange ({ row, row + 1 });

    return set;
}
}

// This component is handed to the list box twice, because it is both its TableListBoxModel and its
// DraggableTableListBoxListener.
UserListComponent::UserListComponent (ui::UserListViewInterface* userListView,
                                      ui::UserListControllerInterface* userListController)
    : view (userListView),
      controller (userListController)
{
    list = std::make_unique<ui::DraggableTableListBox> (juce::String(), this, this);
    addAndMakeVisible (*list);
    list->setName ("userList");

    auto& header = list->getHeader();

    // Column ids run from 1 to the view's column count; with a four-column view, ids 1 to 4 are
    // added. The -1 is the maximum width, meaning no upper limit.
    for (int columnId = 1; columnId <= view->getNumColumns(); ++columnId)
    {
        header.setColour (juce::TableHeaderComponent::textColourId, headerTextColour);
        header.setColour (juce::TableHeaderComponent::highlightColourId, backgroundColour);
        header.setColour (juce::TableHeaderComponent::backgroundColourId, backgroundColour);
        header.addColumn (view->getColumnName (columnId), columnId,
                          view->getColumnWidth (columnId), view->getColumnMinimumWidth (columnId), -1,
                          view->getColumnPropertyFlags (columnId));
    }

    // Without the header's popup menu, the user cannot hide columns by right-clicking the header.
    header.setPopupMenuActive (false);
    list->setMultipleSelectionEnabled (true);

    // resized then fits the list to this size, minus bottomGap.
    setSize (600, 400);

    // Row 0 has to exist before it can be selected.
    list->updateContent();
    // Selecting the row goes through selectedRowsChanged, so the controller learns the initial
    // selection right away.
    list->selectRow (0);

    // Registration happens only after the list exists, so a dataChanged call always has a list box
    // to refresh.
    data::DataChangeBroadcaster::getInstance()->addListener (this);
}

UserListComponent::~UserListComponent()
{
    // Fetching the broadcaster here would build a new one if it is already
    // gone at shutdown; then there is nothing to leave.
    if (auto* broadcaster = data::DataChangeBroadcaster::getInstanceWithoutCreating())
        broadcaster->removeListener (this);

    // Deletes the list box while this component, its model and listener, is still fully alive.
    list.reset();
}

// A row height below 1 is raised to 1, so 0 or a negative value gives 1-pixel rows.
void UserListComponent::setRowHeight (int rowHeight)
{
    list->setRowHeight (std::max (rowHeight, 1));
    list->sendLookAndFeelChange();
    refreshList();
}

void UserListComponent::setHeaderHeight (int height)
{
    list->setHeaderHeight (height);
}

void UserListComponent::setListBackgroundColour (juce::Colour colour)
{
    list->setColour (juce::ListBox::backgroundColourId, colour);
}

// Used only while a move drag is running, for the insert line.
void UserListComponent::setInsertLineColour (const juce::Colour& colour)
{
    insertLineColour = colour;
}

// Used only while a Ctrl drag is running, to fill the target row.
void UserListComponent::setCopyTargetColour (const juce::Colour& colour)
{
    copyTargetColour = colour;
}

// Outgoing drag descriptions carry this name, and incoming ones are accepted only when they carry
// it too.
void UserListComponent::setDragItemTypeName (const juce::String& typeName)
{
    dragItemTypeName = typeName;
}

juce::SparseSet<int> UserListComponent::getSelectedRows() const
{
    return list->getSelectedRows();
}

void UserListComponent::setSelectedRows (const juce::SparseSet<int>& rows)
{
    list->setSelectedRows (rows, juce::dontSendNotification);
}

// updateContent asks getNumRows again and rebuilds the rows. repaint redraws cells whose text
// changed even when the row count did not.
void UserListComponent::refreshList()
{
    list->updateContent();
    list->repaint();
}

ui::DraggableTableListBox& UserListComponent::getListBox() const
{
    return *list;
}

void UserListComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

// The list stops bottomGap pixels above the bottom edge; a 400-high component gives a 310-high
// list.
void UserListComponent::resized()
{
    list->setBounds (0, 0, getWidth(), getHeight() - bottomGap);
}

int UserListComponent::getNumRows()
{
    return view->getNumRows();
}

// The view paints first and the drag overlay goes on top. With Ctrl held, only the target row is
// filled. Otherwise one row gets the insert line, for example with 10 rows: insert index 3 draws
// it at the top of row 3, and insert index 10 draws it at the bottom of row 9.
void UserListComponent::paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected)
{
    view->paintRowBackground (g, rowNumber, width, height, rowIsSelected);

    if (! list->isDragging())
        return;

    if (isCopyModifierDown())
    {
        if (rowNumber == list->getTargetRow())
        {
            g.setColour (copyTargetColour);
            g.fillRect (0, 0, width, height);
        }

        return;
    }

    if (rowNumber == getInsertLineRow())
    {
        const auto y = isInsertIndexBeforeEnd() ? 0 : height - insertLineThickness;
        g.setColour (insertLineColour);
        g.fillRect (0, y, width, insertLineThickness);
    }
}

void UserListComponent::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected)
{
    g.setColour (cellTextColour);
    view->paintCell (g, rowNumber, columnId, width, height, rowIsSelected);
}

juce::Component* UserListComponent::refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                                             juce::Component* existingComponentToUpdate)
{
    return view->refreshComponentForCell (rowNumber, columnId, isRowSelected, existingComponentToUpdate);
}

// Collects the selection in ascending order by testing every row, then calls selectionChanged
// before selectionUpdated.
void UserListComponent::selectedRowsChanged (int)
{
    std::vector<int> rows;

    for (int row = 0; row < getNumRows(); ++row)
        if (list->isRowSelected (row))
            rows.push_back (row);

    controller->selectionChanged (rows);
    controller->selectionUpdated();
}

// A SparseSet yields its rows in ascending order, and that is the order areRowsOfThisList demands
// on a drop.
juce::var UserListComponent::getDragSourceDescription (const juce::SparseSet<int>& currentlySelectedRows)
{
    ui::UserListDragItem item (dragItemTypeName);

    for (int i = 0; i < currentlySelectedRows.size(); ++i)
        item.addRow (currentlySelectedRows[i]);

    return item.toVar();
}

// The list is refreshed before the controller is told, so the controller sees the current rows.
void UserListComponent::dataChanged()
{
    refreshList();
    controller->contentUpdated();
}

// Only the type name decides interest. Row validity is checked later, at the drop.
bool UserListComponent::isInterestedInDragSource (const juce::var& description, juce::Component*, int, int)
{
    return ui::UserListDragItem::isUserListDragItem (description, dragItemTypeName);
}

void UserListComponent::itemDropped (const juce::var& description, juce::Component*, int, int)
{
    // A dialog that came up during the drag (or a file chooser) owns the
    // input now; the release that ends the drag changes nothing. Interest is
    // kept so that the list still hears the drag leave.
    if (ui::ModalDialogState::getInstance()->isModalDialogShowing())
        return;

    if (ui::UserListDragItem::isUserListDragItem (description, dragItemTypeName))
        dropUserListDragItem (description);
}

// The Ctrl state is read at the drop, so pressing or releasing Ctrl during the drag switches
// between copy and move. A drop with no target row (copy) or no insert index (move) does nothing.
void UserListComponent::dropUserListDragItem (const juce::var& description)
{
    const auto rows = ui::UserListDragItem (description).getRows();

    if (! areRowsOfThisList (rows))
        return;

    if (isCopyModifierDown())
    {
        if (list->getTargetRow() >= 0)
            copyRowsToTargetRow (rows);
    }
    else if (list->getInsertIndex() >= 0)
    {
        moveRowsToInsertIndex (rows);
    }
}

// The destinations, in ascending map order, become the new selection with a notification, so the
// controller also learns the new selection.
void UserListComponent::copyRowsToTargetRow (const std::vector<int>& rows)
{
    const auto targetRow = list->getTargetRow();
    ui::DragCopyTarget copyTarget (getNumRows());
    const auto destinationToSource = copyTarget.getDestinationToSource (targetRow, rows);

    controller->copySlots (destinationToSource, targetRow);

    std::vector<int> destinations;
    for (const auto& [destination, source] : destinationToSource)
        destinations.push_back (destination);

    list->setSelectedRows (toSparseSet (destinations), juce::sendNotification);
}

// The current order is the identity 0..n-1; for 5 rows it is 0,1,2,3,4. After the reorder, the
// moved rows' new positions become the selection with a notification.
void UserListComponent::moveRowsToInsertIndex (const std::vector<int>& rows)
{
    const auto insertIndex = list->getInsertIndex();
    std::list<int> currentOrder (static_cast<size_t> (getNumRows()));
    std::iota (currentOrder.begin(), currentOrder.end(), 0);

    ui::DragInsertOrder insertOrder (currentOrder);
    const auto newOrder = insertOrder.getNewOrder (insertIndex, rows);

    controller->reorderSlots (newOrder, insertIndex);
    list->setSelectedRows (toSparseSet (insertOrder.getMovedRowPositions()), juce::sendNotification);
}

// greater_equal finds the first pair that is not strictly rising. {1,3,4} passes, while {3,1},
// {2,2} and any row outside [0, numRows) fail. An empty list passes.
bool UserListComponent::areRowsOfThisList (const std::vector<int>& rows)
{
    const auto numRows = getNumRows();
    const auto inList = [numRows] (int row) { return row >= 0 && row < numRows; };

    return std::all_of (rows.begin(), rows.end(), inList)
        && std::adjacent_find (rows.begin(), rows.end(), std::greater_equal<int>()) == rows.end();
}

// Reads the modifier keys current at the moment of the call, not the ones held when the drag
// began.
bool UserListComponent::isCopyModifierDown()
{
    return juce::ModifierKeys::currentModifiers.isCtrlDown();
}

// Returns -1 when there is no insert index. With 10 rows, index 3 gives row 3 with the line on
// top, and index 10 gives row 9 with the line at its bottom.
int UserListComponent::getInsertLineRow() const
{
    const auto insertIndex = list->getInsertIndex();

    if (insertIndex < 0)
        return -1;

    return isInsertIndexBeforeEnd() ? insertIndex : insertIndex - 1;
}

// Compares against the view's row count, so only an index equal to the count counts as the end.
bool UserListComponent::isInsertIndexBeforeEnd() const
{
    return list->getInsertIndex() < view->getNumRows();
}
