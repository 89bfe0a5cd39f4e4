#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace ui
{
// The description that dragged rows of a slot list carry: an array of the
// type name and the array of the row indices.
class UserListDragItem
{
public:
    explicit UserListDragItem (const juce::String& typeName);
    // Reads a description; anything not shaped like one gives an empty type
    // name and no rows. The type name is not checked here.
    explicit UserListDragItem (const juce::var& description);
    virtual ~UserListDragItem() = default;

    void addRow (int row);
    std::vector<int> getRows() const;
    juce::var toVar() const;

    // Whether the description is one of these with exactly that type name.
    static bool isUserListDragItem (const juce::var& description, const juce::String& typeName);

private:
    static bool hasItemShape (const juce::var& description);

    juce::String typeName;
    std::vector<int> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserListDragItem)
};
}
