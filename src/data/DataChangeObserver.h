#pragma once

namespace data
{
// Told when the slot set may have changed; reads the set itself.
class DataChangeObserver
{
public:
    virtual void dataChanged() = 0;
    virtual ~DataChangeObserver() = default;
};
}
