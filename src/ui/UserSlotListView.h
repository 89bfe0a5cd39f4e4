#pragma once

#include "data/UserData.h"
#include "ui/UserListViewInterface.h"

namespace zarnet_ui
{
// What a slot list of one bank shows: slot number, unit name, unit version
// and API version. Every call reads the slot records afresh; the view keeps
// nothing but the slot set it reads.
template <class RecordType>
class UserSlotListView : public ui::UserListViewInterface
{
public:
    using Record = RecordType;

    // Not owned; the slot set outlives the view.
    explicit UserSlotListView (zarnet_data::UserData* userData);
    ~UserSlotListView() override;

    int getNumRows() override;
    int getNumColumns() override;
    juce::String getColumnName (int columnId) override;
    int getColumnWidth (int columnId) override;
    int getColumnMinimumWidth (int columnId) override;
    int getColumnPropertyFlags (int columnId) override;

    void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                              juce::Component* existingComponentToUpdate) override;

    // The text of a cell: the slot number, "---" for an empty slot's name,
    // version and API, and the state with the device slot index in the
    // diagnostic column 5 that the list never adds.
    juce::String getCellText (int rowNumber, int columnId) const;

private:
    zarnet_data::UserData* userData;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserSlotListView)
};

extern template class UserSlotListView<zarnet_data::UserOscData>;
extern template class UserSlotListView<zarnet_data::UserModFXData>;
extern template class UserSlotListView<zarnet_data::UserDelFXData>;
extern template class UserSlotListView<zarnet_data::UserRevFXData>;
}
