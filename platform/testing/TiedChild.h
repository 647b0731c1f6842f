#pragma once

#include <sys/types.h>

namespace morvel {

// fork() for a helper process (an X server, a window manager) that must go with the test program,
// also when that ends without its destructors (a crash, a leak report): left behind, it would keep
// the program's output open and ctest waiting. The child gets SIGTERM when its parent ends, and
// exits at once if the parent has already gone. Returns what fork() returns.
pid_t forkTiedChild();

}
