#include "platform/testing/LeakCheck.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace morvel {

void checkLeaksNow()
{
#if defined(__SANITIZE_ADDRESS__)
    // Ends the program with the sanitizer's exit code when it finds a leak; the check at exit is then skipped.
    __lsan_do_leak_check();
#endif
}

}
