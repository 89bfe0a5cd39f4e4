#pragma once

namespace zarnet_application
{
// Ends the message loop, also when called right after a nested modal loop
// has returned.
void quitApplication();
}
