/*
 * Ties a forked child to its parent through the kernel's parent-death signal.
 */
#include "platform/testing/TiedChild.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace morvel {

pid_t forkTiedChild()
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may end between fork and prctl, and then no signal would come.
        if (getppid() != parent)
            _exit(127);
    }
    return pid;
}

}
