#include "platform/HeapTuning.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace morvel {

void HeapTuning::returnLargeBlocks()
{
#ifdef __GLIBC__
    // Setting the threshold also stops the library from moving it (and the trim threshold).
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
#endif
}

void HeapTuning::keepFreedPages(bool keep)
{
#ifdef __GLIBC__
    constexpr int kKept = 32 * 1024 * 1024;
    constexpr int kLibraryDefault = 128 * 1024;
    mallopt(M_TRIM_THRESHOLD, keep ? kKept : kLibraryDefault);
#endif
}

}
