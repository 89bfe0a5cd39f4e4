#pragma once

#include <algorithm>
#include <vector>

// An ordered list of observers (not owned). Adding appends without a
// duplicate check; removing erases the first match only.
template <class T>
class ListenerHolder
{
public:
    virtual ~ListenerHolder() = default;

    void addListener(T* listener) { listeners.push_back(listener); }

    void removeListener(T* listener)
    {
        auto it = std::find(listeners.begin(), listeners.end(), listener);
        if (it != listeners.end())
            listeners.erase(it);
    }

protected:
    // Calls f on every observer in the order they were added. The count is
    // fixed when the walk starts; an observer removed during the walk shortens
    // it, and the walk never reads past the current end of the list.
    template <typename Function>
    void callListeners(Function&& f)
    {
        const auto count = listeners.size();
        for (size_t i = 0; i < count && i < listeners.size(); ++i)
            f(*listeners[i]);
    }

private:
    std::vector<T*> listeners;
};
