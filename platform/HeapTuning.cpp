#include "platform/HeapTuning.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace morvel {

void HeapTuning::returnLargeBlocks()
{
#ifdef __GLIBC__
    // Setting the threshold also stops the library from moving it (and the trim threshold).
    mallopt(M_MMAP_THRESHOLD, ownMappingFrom);
#endif
}

void HeapTuning::keepFreedPages(bool keep)
{
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, keep ? keptWhileTyping : libraryTrimDefault);
#endif
}

void HeapTuning::giveBackFreedPages()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}
