#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// What a slot list shows: its rows, its columns and how rows and cells are
// painted. The list itself knows nothing of banks or units.
class UserListViewInterface
{
public:
    virtual ~UserListViewInterface() = default;

    virtual int getNumRows() = 0;
    virtual int getNumColumns() = 0;
    virtual juce::String getColumnName (int columnId) = 0;
    virtual int getColumnWidth (int columnId) = 0;
    virtual int getColumnMinimumWidth (int columnId) = 0;
    virtual int getColumnPropertyFlags (int columnId) = 0;

    virtual void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) = 0;
    virtual void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) = 0;
    virtual juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                                      juce::Component* existingComponentToUpdate) = 0;
};
}
