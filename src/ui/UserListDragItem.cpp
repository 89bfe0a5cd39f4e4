/*
 * Builds and reads the description that dragged slot-list rows carry. toVar packs the type name
 * and the row indices into a two-element var array, the var constructor unpacks it, and
 * hasItemShape is the shape test shared by that constructor and isUserListDragItem.
 */
#include "ui/UserListDragItem.h"

namespace ui
{
UserListDragItem::UserListDragItem (const juce::String& name)
    : typeName (name)
{
}

UserListDragItem::UserListDragItem (const juce::var& description)
{
    if (! hasItemShape (description))
        return;

    typeName = description[0].toString();

    for (const auto& row : *description[1].getArray())
        rows.push_back (static_cast<int> (row));
}

void UserListDragItem::addRow (int row)
{
    rows.push_back (row);
}

std::vector<int> UserListDragItem::getRows() const
{
    return rows;
}

juce::var UserListDragItem::toVar() const
{
    juce::Array<juce::var> rowValues;

    for (const auto row : rows)
        rowValues.add (row);

    return juce::Array<juce::var> { juce::var (typeName), juce::var (rowValues) };
}

bool UserListDragItem::isUserListDragItem (const juce::var& description, const juce::String& name)
{
    return hasItemShape (description) && description[0].toString() == name;
}

bool UserListDragItem::hasItemShape (const juce::var& description)
{
    // Only the first two elements are checked; any further ones are allowed and ignored.
    return description.isArray()
        && description.size() >= 2
        && description[0].isString()
        && description[1].isArray();
}
}
