#pragma once

namespace morvel {

// How the whole process allocates, set first thing in main().
struct HeapTuning {
    // Tuning: blocks mapped on their own from this size; the free space kept at a heap's top while
    // the user types, and the library's own default for it otherwise.
    static constexpr int ownMappingFrom = 4 * 1024 * 1024;
    static constexpr int keptWhileTyping = 32 * 1024 * 1024;
    static constexpr int libraryTrimDefault = 128 * 1024;

    // Large blocks (4 MiB and up: the search's folded history) are mapped on their own and go back
    // to the system when freed. Left to itself, the C library raises that threshold to the largest
    // block freed so far, and the next ones then sit between small blocks in its heap, whose freed
    // space is kept: searching a history of 100,000 clips left some 40 MB resident that way. Lists
    // as long as the history (a keystroke's matches and rows, a megabyte or two) stay below it:
    // mapped afresh at every keystroke, each of their pages cost a fault.
    static void returnLargeBlocks();
    // While the user types (the popup is up), the free space at the top of a heap is kept, up to
    // 32 MiB: with the threshold above fixed, the library gives back all but 128 KiB, and each
    // keystroke gave back and took again the pages of its lists. Off again, the next free gives back.
    static void keepFreedPages(bool keep);
    // Gives the free pages of every heap back to the system, after a large part of the program
    // (a window with its views) went away; freed blocks between used ones are otherwise kept.
    static void giveBackFreedPages();
};

}
