/*
 * Installs a seccomp filter on the calling thread that makes one system call fail with the given
 * error and allows every other. The filter cannot be removed once installed.
 */
#include "support/SystemCallRefusal.h"

#include <cstddef>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

namespace pelto_test
{
bool refuseSystemCall (long number, int error)
{
    sock_filter refuse[] {
        // Loads the call number. On a match the filter falls through to the error return;
        // otherwise it skips one instruction to the allow return.
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned> (number), 0, 1),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned> (error) & SECCOMP_RET_DATA)),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program { static_cast<unsigned short> (std::size (refuse)), refuse };

    // Without new privileges, a filter needs no root.
    return ::prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl (PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
}
