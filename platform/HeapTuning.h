#pragma once

namespace morvel {

// How the whole process allocates, set first thing in main().
struct HeapTuning {
    // Large blocks (512 KiB and up: the search's folded history, lists as long as the history)
    // are mapped on their own and go back to the system when freed. Left to itself, the C library
    // raises that threshold to the largest block freed so far, and the next ones then sit between
    // small blocks in its heap, whose freed space is kept: searching a history of 100,000 clips
    // left some 40 MB resident that way.
    static void returnLargeBlocks();
};

}
