#pragma once

namespace application
{
// Told when the path of the last saved file changes; reads the path itself.
class LastSavedFileStatusListener
{
public:
    virtual void lastSavedFileStatusChanged() = 0;
    virtual ~LastSavedFileStatusListener() = default;
};
}
