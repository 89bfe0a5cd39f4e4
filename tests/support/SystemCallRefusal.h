#pragma once

namespace pelto_test
{
// Makes every later call of the system call in this process, and in the
// programs it execs, fail with the error, as on a filesystem or a kernel
// that lacks it: a seccomp filter. False when no filter can be set here.
bool refuseSystemCall (long number, int error);
}
