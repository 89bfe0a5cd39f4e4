#pragma once

namespace data
{
// The polymorphic base of every data record.
class Data
{
public:
    virtual ~Data() = default;
};
}
