/*
 * A template view, instantiated at the end for four banks, that reads the shared slot set's
 * records on every call and draws them as text. The list shows column ids 1 to 4: number, name,
 * version and API. Column 5 has a name, a width and text, but getNumColumns reports four, so the
 * list never adds it. paintCell picks a colour and a named font per column and draws getCellText;
 * no cell uses a child component.
 */
#include "ui/UserSlotListView.h"

#include "resources/CWQVResource.h"
#include "ui/FontLibrary.h"

namespace zarnet_ui
{
namespace
{
// Ids start at 1 to match UserListComponent's loop over 1..getNumColumns.
enum ColumnId
{
    numberColumn = 1,
    nameColumn = 2,
    versionColumn = 3,
    apiColumn = 4,
    debugColumn = 5
};

// Because ids start at 1, four shown columns means ids 1 to 4, which keeps debugColumn out.
constexpr int numShownColumns = 4;
constexpr int columnPropertyFlags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable;
constexpr int textIndent = 12;
const juce::Colour rowHighlightColour { 0x44AAAAAA };
const juce::Colour selectedTextColour { 0xFFD3D3D3 };
const juce::Colour unselectedTextColour { 0xFF808080 };
const juce::Colour nameTextColour { 0xFFFFFFFF };
const juce::String emptySlotText { "---" };

// A state not listed here gives an empty prefix, which makes the debug cell empty.
juce::String getStatePrefix (zarnet_data::UserSlotState state)
{
    switch (state)
    {
        case zarnet_data::kUserSlotStateEmpty:    return "E:";
        case zarnet_data::kUserSlotStateOnDevice: return "R:";
        case zarnet_data::kUserSlotStateLoaded:   return "L:";
    }

    return {};
}

// The version, API and debug columns all fall through to the same font.
const char* getFontName (int columnId)
{
    switch (columnId)
    {
        case numberColumn: return "ListNumber";
        case nameColumn:   return "ListName";
        default:           return "ListCategory";
    }
}
}

template <class RecordType>
UserSlotListView<RecordType>::UserSlotListView (zarnet_data::UserData* userDataToShow)
    : userData (userDataToShow)
{
}

template <class RecordType>
UserSlotListView<RecordType>::~UserSlotListView() = default;

// The row count is the record type's fixed slot count, so empty slots still occupy rows.
template <class RecordType>
int UserSlotListView<RecordType>::getNumRows()
{
    return Record::numSlots;
}

template <class RecordType>
int UserSlotListView<RecordType>::getNumColumns()
{
    return numShownColumns;
}

// The number column falls to the default case and gets an empty header.
template <class RecordType>
juce::String UserSlotListView<RecordType>::getColumnName (int columnId)
{
    switch (columnId)
    {
        case nameColumn:    return getLocalizedText ("UserListColumnName");
        case versionColumn: return getLocalizedText ("UserListColumnVersion");
        case apiColumn:     return getLocalizedText ("UserListColumnAPI");
        case debugColumn:   return "Debug";
        default:            return {};
    }
}

template <class RecordType>
int UserSlotListView<RecordType>::getColumnWidth (int columnId)
{
    switch (columnId)
    {
        case numberColumn:  return 48;
        case nameColumn:    return 180;
        case versionColumn:
        case apiColumn:     return 80;
        default:            return 100;
    }
}

template <class RecordType>
int UserSlotListView<RecordType>::getColumnMinimumWidth (int)
{
    return 20;
}

template <class RecordType>
int UserSlotListView<RecordType>::getColumnPropertyFlags (int)
{
    return columnPropertyFlags;
}

// A selected row is filled. Any other row gets a 1-pixel separator at y = height - 1, which is y
// 23 in a 24-pixel row.
template <class RecordType>
void UserSlotListView<RecordType>::paintRowBackground (juce::Graphics& g, int, int width, int height, bool rowIsSelected)
{
    g.setColour (rowHighlightColour);

    if (rowIsSelected)
        g.fillAll();
    else
        g.drawLine (0.0f, static_cast<float> (height - 1), static_cast<float> (width), static_cast<float> (height - 1), 1.0f);
}

// Ids outside 1 to 5 draw nothing. The name column is always drawn in nameTextColour, and the
// other columns are brighter when the row is selected.
template <class RecordType>
void UserSlotListView<RecordType>::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height,
                                              bool rowIsSelected)
{
    if (columnId < numberColumn || columnId > debugColumn)
        return;

    if (columnId == nameColumn)
        g.setColour (nameTextColour);
    else
        g.setColour (rowIsSelected ? selectedTextColour : unselectedTextColour);

    g.setFont (ui::FontLibrary::getInstance()->getFont (getFontName (columnId)));

    // Clipped rather than shortened with an ellipsis.
    g.drawText (getCellText (rowNumber, columnId), textIndent, 0, width - textIndent, height,
                juce::Justification::centredLeft, false);
}

template <class RecordType>
juce::Component* UserSlotListView<RecordType>::refreshComponentForCell (int, int, bool, juce::Component*)
{
    return nullptr;
}

// Row numbers are shown from 1, so row 0 reads "1". The debug column is filled even for empty
// slots, while the name, version and API columns read "---" for them.
template <class RecordType>
juce::String UserSlotListView<RecordType>::getCellText (int rowNumber, int columnId) const
{
    if (columnId == numberColumn)
        return juce::String (rowNumber + 1);

    if (columnId < nameColumn || columnId > debugColumn)
        return {};

    const auto& record = userData->template getData<Record> (rowNumber);
    const auto state = record.getState();

    if (columnId == debugColumn)
    {
        const auto prefix = getStatePrefix (state);
        // A loaded slot with device slot index 7 gives "L:7".
        return prefix.isEmpty() ? juce::String() : prefix + juce::String (record.getDeviceSlotIndex());
    }

    if (state == zarnet_data::kUserSlotStateEmpty)
        return emptySlotText;

    switch (columnId)
    {
        case nameColumn:    return record.getName();
        case versionColumn: return record.getVersionString();
        // Only apiColumn reaches the default, because ids outside 2 to 5 and the debug column have
        // already returned.
        default:            return record.getApiString();
    }
}

// These four are the only instantiations, matching the extern declarations in the header.
template class UserSlotListView<zarnet_data::UserOscData>;
template class UserSlotListView<zarnet_data::UserModFXData>;
template class UserSlotListView<zarnet_data::UserDelFXData>;
template class UserSlotListView<zarnet_data::UserRevFXData>;
}
