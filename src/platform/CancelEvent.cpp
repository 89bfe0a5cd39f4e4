/*
 * Sets the flag, then adds one to the eventfd's counter; a nonzero counter keeps the descriptor
 * readable for every poll().
 */
#include "platform/CancelEvent.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform
{
CancelEvent::CancelEvent() : descriptor (::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

void CancelEvent::raise()
{
    raised = true;

    if (descriptor.isValid())
    {
        const std::uint64_t one = 1;
        // A failed write leaves only the flag to be seen.
        [[maybe_unused]] const auto written = ::write (descriptor.get(), &one, sizeof (one));
    }
}
}
