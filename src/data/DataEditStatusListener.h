#pragma once

namespace application
{
// Told when the modified flag of the slot set changes; reads the flag itself.
class DataEditStatusListener
{
public:
    virtual void dataEditStatusChanged() = 0;
    virtual ~DataEditStatusListener() = default;
};
}
