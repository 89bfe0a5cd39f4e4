// refuse_system_call NUMBER ERROR COMMAND [ARGUMENTS...]: runs the command
// with every call of the system call NUMBER failing with the error number
// ERROR, as on a filesystem that lacks it.
#include "support/SystemCallRefusal.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main (int argc, char* argv[])
{
    if (argc < 4)
    {
        std::fprintf (stderr, "usage: refuse_system_call NUMBER ERROR COMMAND [ARGUMENTS...]\n");
        return 2;
    }

    if (! pelto_test::refuseSystemCall (std::atol (argv[1]), std::atoi (argv[2])))
    {
        std::perror ("refuse_system_call: no seccomp filter");
        return 77;
    }

    ::execvp (argv[3], argv + 3);
    std::perror ("refuse_system_call: exec");
    return 127;
}
