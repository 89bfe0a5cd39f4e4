#pragma once

namespace application
{
// The quit check: asks before unsent changes are discarded.
class FileDiscardChecker
{
public:
    // 0 when the quit may proceed; 1 when the user answered No or Cancel, or
    // the question could not be shown because another dialog is up.
    int check();
};
}
