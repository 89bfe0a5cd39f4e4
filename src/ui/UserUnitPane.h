#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class UserListComponent;

// A tab page of one slot bank, as the menu import finds it: the content
// component of a unit tab.
class UserUnitPane : public juce::Component
{
public:
    ~UserUnitPane() override = default;

    virtual UserListComponent& getUserList() = 0;
};
