#pragma once

namespace application
{
// Told when the preferences changed; reads the values it needs itself.
class PreferencesDataChangeBroadcasterObserver
{
public:
    virtual void preferencesDataChanged() = 0;
    virtual ~PreferencesDataChangeBroadcasterObserver() = default;
};
}
